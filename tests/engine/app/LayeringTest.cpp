// Includes only run down the layers (ARCHITECTURE.md): a header or source may include its own
// folder and the folders of lower layers, never a peer's or a higher layer's.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Folder -> layer; folders of one layer are peers and do not include each other.
const std::map<std::string, int> kLayers = {
    {"engine/math", 0},   {"engine/core", 1},    {"engine/platform", 2},   {"engine/assets", 3}, {"engine/input", 4},
    {"engine/audio", 4},  {"engine/tween", 4},   {"engine/physics", 4},    {"engine/anim", 4},   {"engine/nav", 5},
    {"engine/render", 5}, {"engine/ui", 6},      {"engine/app", 7},        {"game/numbers", 10}, {"game/core", 11},
    {"game/network", 12}, {"game/platform", 13}, {"game/persistence", 14}, {"game/data", 15},    {"game/ui", 16},
    {"game/crowd", 17},   {"game/economy", 18},  {"game/combat", 19},      {"game/screens", 20}, {"game/debug", 21},
    {"game/app", 22},     {"game/bot", 23},
};

int LayerOf(const std::string& folder) {
    auto it = kLayers.find(folder);
    return it == kLayers.end() ? -1 : it->second;
}

TEST(Layering, IncludesRunOnlyDownTheLayers) {
    const fs::path root = STREETCREW_SOURCE_DIR;
    const std::regex include(R"re(^\s*#\s*include\s*"((engine|game)/[^/"]+)/)re");
    std::vector<std::string> unknown, upward;
    for (const char* side : {"engine", "game"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / side)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const std::string folder = rel.substr(0, rel.find('/', rel.find('/') + 1));
            const int from = LayerOf(folder);
            if (from < 0) {
                unknown.push_back(folder);
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                const std::string target = m[1];
                if (target == folder) continue;
                const int to = LayerOf(target);
                if (to < 0)
                    unknown.push_back(target);
                else if (to >= from)
                    upward.push_back(rel + ":" + std::to_string(n) + " includes " + target);
            }
        }
    }
    // A new folder needs a place in the table (and in ARCHITECTURE.md).
    EXPECT_TRUE(unknown.empty()) << "folders without a layer: " << ::testing::PrintToString(unknown);
    EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

}  // namespace
