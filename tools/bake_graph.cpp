// bake_graph: builds the grid graph of a level prefab from its colliders and writes the graph
// bytes to assets/Resources/Custom/<name>.bytes.
//
//   bake_graph --prefab Prefabs/Windows/Levels/Level1 --out level1 [--node-size 0.025]
//              [--bounds x0,z0,x1,z1] [--ground Ground] [--obstacles Obstacle,Building]
//              [--agent-radius 0.02] [--agent-height 0.1] [--assets DIR]
//   bake_graph --all [--assets DIR]     re-bakes every level listed in Config/NavBake.json:
//     {"levels": [{"prefab": "...", "graph": "level1", "nodeSize": 0.025, "bounds": [x0, z0, x1, z1],
//                  "ground": ["Ground"], "obstacles": ["Obstacle", "Building"],
//                  "agentRadius": 0.02, "agentHeight": 0.1}]}
//
// The prefab is read by the engine's own builder with every component type but the colliders
// skipped, so the level's game components neither run nor need their content.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/nav/GraphBaker.h"
#include "engine/physics/LayerMask.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// One graph to bake: the prefab's resource path, the output name without folder or extension, and
// the settings handed to the baker.
struct Job {
    std::string prefab, graph;
    nav::BakeSettings settings;
};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw FormatException(path + ": cannot be read");
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Sets one bit per named layer: layers 3 and 5 give 8 | 32 = 40. An empty list gives 0, a repeated
// name changes nothing, and an unknown name throws instead of being skipped, since a bake without
// that layer would give a different graph.
int MaskOf(const std::vector<std::string>& names, const std::string& what) {
    int mask = 0;
    for (const auto& n : names) {
        const int layer = LayerMask::NameToLayer(n);
        if (layer < 0) throw ArgumentException("Unknown " + what + " layer \"" + n + "\"");
        mask |= 1 << layer;
    }
    return mask;
}

// Only the objects, transforms and colliders of a level matter to the graph.
bool IsCollider(const std::string& typeName) {
    // The match is exact, so a collider type not named here is left out of the built level and
    // cannot shape the graph.
    return typeName == "BoxCollider" || typeName == "SphereCollider" || typeName == "CapsuleCollider";
}

// Builds the level in a world of its own, bakes it, then writes the bytes to a temporary file that
// is renamed into place. Throws on failure, which ends the whole run in main.
void Bake(const Job& job) {
    HeadlessApp app;  // a fresh, empty world for each level
    const std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>(job.prefab);
    if (!prefab) throw ArgumentException("No prefab \"" + job.prefab + "\" under " + Resources::root());
    // Must come before BakeGraph, which is given just the settings and so finds the level's
    // colliders in the world filled here.
    PlaceBuilt(BuildFromJson(prefab->json(), prefab->file(), "", IsCollider), nullptr, nullptr);
    const nav::GridGraph g = nav::BakeGraph(job.settings);
    const std::vector<std::uint8_t> bytes = g.ToBytes();
    const std::filesystem::path out = std::filesystem::path(Resources::root()) / "Custom" / (job.graph + ".bytes");
    std::filesystem::create_directories(out.parent_path());
    // Sits in the same folder as the target, so the rename stays within one filesystem and can
    // replace an existing graph.
    const std::filesystem::path tmp = out.string() + ".tmp";
    {
        // The inner block closes the stream, flushing what it still buffers, before the file is
        // renamed.
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) throw FormatException(tmp.string() + ": cannot be written");
    }
    std::filesystem::rename(tmp, out);  // never leaves a half-written graph behind
    // nodeSize() is in thousandths of a world unit, so 25 prints as 0.025.
    std::printf("%s: %d x %d nodes of %.3f, %d walkable -> %s\n", job.prefab.c_str(), g.width(), g.depth(),
                g.nodeSize() / 1000.0, g.walkableCount(), out.string().c_str());
}

// Turns one entry of the level list into a Job. Only prefab and graph are required; an absent
// optional key keeps the default from BakeSettings, not the command line's default. where prefixes
// each error, as in "/levels/2: "graph" must be a file name" after the list's path.
Job JobFromJson(const Json& e, const std::string& where) {
    // Throws on every call, so the code after a failed check can rely on the type it tested.
    auto fail = [&](const std::string& what) { throw FormatException(where + ": " + what); };
    if (!e.is_object()) fail("expected an object");
    Job job;
    // contains comes first because indexing a const JSON object with a missing key is undefined.
    if (!e.contains("prefab") || !e["prefab"].is_string()) fail("\"prefab\" must be a resource path");
    if (!e.contains("graph") || !e["graph"].is_string()) fail("\"graph\" must be a file name");
    job.prefab = e["prefab"];
    job.graph = e["graph"];
    auto number = [&](const char* key, float& into) {
        if (!e.contains(key)) return;
        if (!e[key].is_number()) fail(std::string("\"") + key + "\" must be a number");
        into = e[key].get<float>();
    };
    number("nodeSize", job.settings.nodeSize);
    number("agentRadius", job.settings.agentRadius);
    number("agentHeight", job.settings.agentHeight);
    // An absent key leaves the mask alone, while an empty array sets it to 0. The key also serves
    // as the layer kind in MaskOf's error.
    auto names = [&](const char* key, int& mask) {
        if (!e.contains(key)) return;
        if (!e[key].is_array()) fail(std::string("\"") + key + "\" must be an array of layer names");
        std::vector<std::string> v;
        for (const auto& n : e[key]) {
            if (!n.is_string()) fail(std::string("\"") + key + "\" must be an array of layer names");
            v.push_back(n);
        }
        mask = MaskOf(v, key);
    };
    names("ground", job.settings.groundMask);
    names("obstacles", job.settings.obstacleMask);
    if (e.contains("bounds")) {
        const Json& b = e["bounds"];
        if (!b.is_array() || b.size() != 4) fail("\"bounds\" must be [x0, z0, x1, z1]");
        for (const auto& v : b)
            if (!v.is_number()) fail("\"bounds\" must be [x0, z0, x1, z1]");
        // Corner order, not axis order: [-1, -2, 3, 4] covers x from -1 to 3 and z from -2 to 4.
        job.settings.minX = b[0];
        job.settings.minZ = b[1];
        job.settings.maxX = b[2];
        job.settings.maxZ = b[3];
    }
    return job;
}

}  // namespace

// Gathers the jobs first and bakes them afterwards, so a malformed list entry or option stops the
// run before any graph is written. Returns 0 on success, 1 when an exception ends the work and 2
// when neither --all nor both --prefab and --out are given.
int main(int argc, char** argv) {
    CLI::App cli{"Bakes level grid graphs from their colliders"};
    std::string prefab, out, assets, bounds;
    // Defaults for the command line; a list passed with --ground or --obstacles replaces its
    // default and does not add to it.
    std::vector<std::string> ground{"Ground"}, obstacles{"Obstacle", "Building"};
    nav::BakeSettings settings;
    bool all = false;
    cli.add_flag("--all", all, "re-bake every level listed in Config/NavBake.json");
    cli.add_option("--prefab", prefab, "level prefab, e.g. Prefabs/Windows/Levels/Level1");
    cli.add_option("--out", out, "graph name under Custom/ (without extension)");
    cli.add_option("--node-size", settings.nodeSize, "node size in world units")->capture_default_str();
    cli.add_option("--bounds", bounds, "grid area x0,z0,x1,z1 (default: the ground's area)");
    cli.add_option("--ground", ground, "ground layer names")->delimiter(',')->capture_default_str();
    cli.add_option("--obstacles", obstacles, "obstacle layer names")->delimiter(',')->capture_default_str();
    cli.add_option("--agent-radius", settings.agentRadius, "radius of the walking agent")->capture_default_str();
    cli.add_option("--agent-height", settings.agentHeight, "height of the walking agent")->capture_default_str();
    cli.add_option("--assets", assets, "assets folder (holding Resources/)");
    // Returns from main by itself on --help or a bad option.
    CLI11_PARSE(cli, argc, argv);

    try {
        // The data path is set first so that everything read below comes from the chosen assets
        // folder. Layer settings follow before any job is made, because MaskOf looks names up.
        if (!assets.empty()) Application::SetDataPath(assets);
        LayerMask::LoadSettings();
        std::vector<Job> jobs;
        if (all) {
            const std::string list = Resources::root() + "/Config/NavBake.json";
            // With exceptions turned off, bad JSON comes back as a discarded value and gets the
            // same error, naming the file, as a list of the wrong shape.
            const Json j = Json::parse(ReadFile(list), nullptr, false);
            if (j.is_discarded() || !j.is_object() || !j.contains("levels") || !j["levels"].is_array())
                throw FormatException(list + ": expected {\"levels\": [...]}");
            for (std::size_t i = 0; i < j["levels"].size(); ++i)
                jobs.push_back(JobFromJson(j["levels"][i], list + ": /levels/" + std::to_string(i)));
        } else {
            if (prefab.empty() || out.empty()) {
                std::cerr << "bake_graph: give --prefab and --out, or --all\n" << cli.help();
                return 2;
            }
            // settings already holds the sizes CLI11 stored; the masks and bounds arrive as text
            // and are converted here.
            Job job{prefab, out, settings};
            job.settings.groundMask = MaskOf(ground, "ground");
            job.settings.obstacleMask = MaskOf(obstacles, "obstacle");
            if (!bounds.empty()) {
                float b[4];
                // sscanf returns how many numbers it read, so "0,0,5" gives 3 and is refused.
                // Without --bounds the settings keep their default area.
                if (std::sscanf(bounds.c_str(), "%f,%f,%f,%f", &b[0], &b[1], &b[2], &b[3]) != 4)
                    throw ArgumentException("--bounds must be x0,z0,x1,z1");
                job.settings.minX = b[0];
                job.settings.minZ = b[1];
                job.settings.maxX = b[2];
                job.settings.maxZ = b[3];
            }
            jobs.push_back(job);
        }
        // Runs in list order. The first failure skips the remaining jobs, but graphs already baked
        // stay written.
        for (const Job& job : jobs) Bake(job);
    } catch (const std::exception& e) {
        std::cerr << "bake_graph: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
