// pack_atlas: packs folders of loose PNGs into sprite atlases (a PNG and a JSON of named
// rectangles) that the game loads through Resources.
//
//   pack_atlas --all [--assets DIR]    every folder under assets/AtlasSources/ ->
//                                      assets/Resources/Atlas/<folder>.png and .json
//   pack_atlas --in DIR --out BASE     one folder -> BASE.png and BASE.json
//
// A folder may carry atlas.json with the padding, the largest size and the borders of sliced
// sprites (see engine/ui/AtlasPacker.h).
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/platform/Application.h"
#include "engine/ui/AtlasPacker.h"

using namespace engine;

int main(int argc, char** argv) {
    CLI::App cli{"Packs folders of PNGs into sprite atlases"};
    std::string in, out, assets;
    bool all = false;
    cli.add_flag("--all", all, "pack every folder under AtlasSources/ into Resources/Atlas/");
    cli.add_option("--in", in, "source folder of PNGs");
    cli.add_option("--out", out, "output path without extension");
    cli.add_option("--assets", assets, "assets folder (holding Resources/ and AtlasSources/)");
    CLI11_PARSE(cli, argc, argv);
    namespace fs = std::filesystem;
    try {
        if (!assets.empty()) Application::SetDataPath(assets);
        std::vector<std::pair<std::string, std::string>> jobs;
        if (all) {
            const fs::path sources = fs::path(Application::dataPath()) / "AtlasSources";
            if (!fs::is_directory(sources)) throw ArgumentException("No atlas sources under " + sources.string());
            std::vector<fs::path> folders;
            for (const auto& e : fs::directory_iterator(sources))
                if (e.is_directory()) folders.push_back(e.path());
            std::sort(folders.begin(), folders.end());
            for (const fs::path& f : folders)
                jobs.emplace_back(f.string(),
                                  (fs::path(Application::dataPath()) / "Resources/Atlas" / f.filename()).string());
        } else {
            if (in.empty() || out.empty()) {
                std::fprintf(stderr, "pack_atlas: give --all, or --in and --out\n");
                return 2;
            }
            jobs.emplace_back(in, out);
        }
        for (auto& [from, to] : jobs) {
            const int n = AtlasPacker::PackFolder(from, to);
            std::printf("%s: %d sprites -> %s.png, %s.json\n", from.c_str(), n, to.c_str(), to.c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pack_atlas: %s\n", e.what());
        return 1;
    }
    return 0;
}
