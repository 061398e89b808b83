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
// Only the objects, transforms and colliders of the prefab matter here; other components are
// skipped, so the tool needs none of the game's code.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>

#include "engine/assets/Prefab.h"
#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/app/HeadlessApp.h"
#include "engine/core/Log.h"
#include "engine/nav/GraphBaker.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/SphereCollider.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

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

int MaskOf(const std::vector<std::string>& names, const std::string& what) {
    int mask = 0;
    for (const auto& n : names) {
        const int layer = LayerMask::NameToLayer(n);
        if (layer < 0) throw ArgumentException("Unknown " + what + " layer \"" + n + "\"");
        mask |= 1 << layer;
    }
    return mask;
}

Collider* AddCollider(GameObject* go, const std::string& type) {
    if (type == "BoxCollider") return go->AddComponent<BoxCollider>();
    if (type == "SphereCollider") return go->AddComponent<SphereCollider>();
    if (type == "CapsuleCollider") return go->AddComponent<CapsuleCollider>();
    return nullptr;
}

void ReadColliderFields(Collider* c, const Json& j, ReadContext& ctx, const std::string& path) {
    JsonFieldReader r(j, ctx, path);
    if (auto* b = dynamic_cast<BoxCollider*>(c)) b->Reflect(r);
    else if (auto* s = dynamic_cast<SphereCollider*>(c)) s->Reflect(r);
    else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) k->Reflect(r);
    if (j.contains("enabled")) {
        if (!j["enabled"].is_boolean()) ctx.Fail(path + "/enabled", "expected a boolean");
        c->SetEnabled(j["enabled"].get<bool>());
    }
    r.CheckUnknown({"type", "enabled"});
}

void ReadHeader(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path) {
    if (j.contains("name")) {
        if (!j["name"].is_string()) ctx.Fail(path + "/name", "expected a string");
        go->SetName(j["name"].get<std::string>());
    }
    if (j.contains("layer")) {
        if (!j["layer"].is_number_integer()) ctx.Fail(path + "/layer", "expected an integer");
        const int layer = j["layer"].get<int>();
        if (layer < 0 || layer > 31) ctx.Fail(path + "/layer", "a layer must be in [0, 31]");
        go->SetLayer(layer);
    }
    if (j.contains("transform")) {
        const Json& t = j["transform"];
        if (!t.is_object()) ctx.Fail(path + "/transform", "expected an object");
        Transform* tr = go->transform();
        if (t.contains("position")) {
            Vector3 v;
            FieldIO<Vector3>::Read(v, t["position"], ctx, path + "/transform/position");
            tr->SetLocalPosition(v);
        }
        if (t.contains("rotation")) {
            Quaternion q;
            FieldIO<Quaternion>::Read(q, t["rotation"], ctx, path + "/transform/rotation");
            tr->SetLocalRotation(q);
        }
        if (t.contains("scale")) {
            Vector3 v;
            FieldIO<Vector3>::Read(v, t["scale"], ctx, path + "/transform/scale");
            tr->SetLocalScale(v);
        }
    }
}

void Build(const Json& j, Transform* parent, ReadContext& ctx, const std::string& path, int depth);

void BuildBody(GameObject* go, const Json& j, ReadContext& ctx, const std::string& path, int depth) {
    if (j.contains("components")) {
        const Json& comps = j["components"];
        if (!comps.is_array()) ctx.Fail(path + "/components", "expected an array");
        for (std::size_t i = 0; i < comps.size(); ++i) {
            const std::string p = path + "/components/" + std::to_string(i);
            const Json& c = comps[i];
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                ctx.Fail(p, "a component needs a \"type\"");
            if (Collider* col = AddCollider(go, c["type"].get<std::string>())) ReadColliderFields(col, c, ctx, p);
        }
    }
    if (j.contains("children")) {
        const Json& kids = j["children"];
        if (!kids.is_array()) ctx.Fail(path + "/children", "expected an array");
        for (std::size_t i = 0; i < kids.size(); ++i)
            Build(kids[i], go->transform(), ctx, path + "/children/" + std::to_string(i), depth + 1);
    }
}

void Build(const Json& j, Transform* parent, ReadContext& ctx, const std::string& path, int depth) {
    if (depth > 64) ctx.Fail(path, "objects nest deeper than 64 levels (a prefab that contains itself?)");
    if (!j.is_object()) ctx.Fail(path, "expected an object");
    GameObject* go = GameObject::Create("GameObject", parent);
    if (j.contains("prefab")) {
        // A nested instance: the referenced prefab, then this entry's own settings on top.
        if (!j["prefab"].is_string()) ctx.Fail(path + "/prefab", "expected a resource path");
        const std::string ref = j["prefab"].get<std::string>();
        const auto file = Resources::FindFile(ref, {".json"});
        if (!file) ctx.Fail(path + "/prefab", "no prefab \"" + ref + "\"");
        const Json inner = Json::parse(ReadFile(*file), nullptr, false);
        if (inner.is_discarded()) throw FormatException(*file + ": not valid JSON");
        ReadContext innerCtx;
        innerCtx.file = *file;
        ReadHeader(go, inner, innerCtx, "");
        BuildBody(go, inner, innerCtx, "", depth);
        ReadHeader(go, j, ctx, path);
        if (j.contains("overrides") && j["overrides"].is_object())
            for (auto it = j["overrides"].begin(); it != j["overrides"].end(); ++it)
                for (auto& c : go->components())
                    if (auto* col = dynamic_cast<Collider*>(c.get()); col && c->TypeName() == it.key())
                        ReadColliderFields(col, *it, ctx, path + "/overrides/" + it.key());
        BuildBody(go, j, ctx, path, depth);
    } else {
        ReadHeader(go, j, ctx, path);
        BuildBody(go, j, ctx, path, depth);
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) ctx.Fail(path + "/active", "expected a boolean");
        go->SetActive(j["active"].get<bool>());
    }
}

void Bake(const Job& job) {
    HeadlessApp app;   // a fresh, empty world for each level
    const auto file = Resources::FindFile(job.prefab, {".json"});
    if (!file) throw ArgumentException("No prefab \"" + job.prefab + "\" under " + Resources::root());
    const Json root = Json::parse(ReadFile(*file), nullptr, false);
    if (root.is_discarded()) throw FormatException(*file + ": not valid JSON");
    ReadContext ctx;
    ctx.file = *file;
    Build(root, nullptr, ctx, "", 0);
    const nav::GridGraph g = nav::BakeGraph(job.settings);
    const std::vector<std::uint8_t> bytes = g.ToBytes();
    const std::filesystem::path out = std::filesystem::path(Resources::root()) / "Custom" / (job.graph + ".bytes");
    std::filesystem::create_directories(out.parent_path());
    const std::filesystem::path tmp = out.string() + ".tmp";
    {
        std::ofstream o(tmp, std::ios::binary | std::ios::trunc);
        o.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!o) throw FormatException(tmp.string() + ": cannot be written");
    }
    std::filesystem::rename(tmp, out);   // never leaves a half-written graph behind
    std::printf("%s: %d x %d nodes of %.3f, %d walkable -> %s\n", job.prefab.c_str(), g.width(), g.depth(),
                g.nodeSize() / 1000.0, g.walkableCount(), out.string().c_str());
}

Job JobFromJson(const Json& e, const std::string& where) {
    auto fail = [&](const std::string& what) { throw FormatException(where + ": " + what); };
    if (!e.is_object()) fail("expected an object");
    Job job;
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
        job.settings.minX = b[0];
        job.settings.minZ = b[1];
        job.settings.maxX = b[2];
        job.settings.maxZ = b[3];
    }
    return job;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Bakes level grid graphs from their colliders"};
    std::string prefab, out, assets, bounds;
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
    CLI11_PARSE(cli, argc, argv);

    try {
        if (!assets.empty()) Application::SetDataPath(assets);
        LayerMask::LoadSettings();
        std::vector<Job> jobs;
        if (all) {
            const std::string list = Resources::root() + "/Config/NavBake.json";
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
            Job job{prefab, out, settings};
            job.settings.groundMask = MaskOf(ground, "ground");
            job.settings.obstacleMask = MaskOf(obstacles, "obstacle");
            if (!bounds.empty()) {
                float b[4];
                if (std::sscanf(bounds.c_str(), "%f,%f,%f,%f", &b[0], &b[1], &b[2], &b[3]) != 4)
                    throw ArgumentException("--bounds must be x0,z0,x1,z1");
                job.settings.minX = b[0];
                job.settings.minZ = b[1];
                job.settings.maxX = b[2];
                job.settings.maxZ = b[3];
            }
            jobs.push_back(job);
        }
        for (const Job& job : jobs) Bake(job);
    } catch (const std::exception& e) {
        std::cerr << "bake_graph: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
