// A long source file opens with an index of its sections, and each entry has its marker in the
// body, in the same order, so a reader can jump from the index to the part:
//
//   // What the file holds. Sections, in order:
//   //   name      what it holds
//   ...
//   // ---- name -----------------------------------------------------------------------------
//
// An entry's name runs up to the first double space; its marker line is "// ---" (any number
// of dashes, indented or not) followed by the name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kLongFile = 300;

struct Index {
    bool found = false;
    std::vector<std::string> names;
};

Index IndexOf(const std::vector<std::string>& lines) {
    Index index;
    const std::regex head(R"(^//.*\bSections\b[^:]*:\s*$)");
    const std::regex entry(R"(^//   (\S.*?)(  .*)?$)");
    for (std::size_t i = 0; i < lines.size() && !index.found; ++i) {
        if (!std::regex_match(lines[i], head)) continue;
        index.found = true;
        for (std::size_t k = i + 1; k < lines.size(); ++k) {
            std::smatch m;
            if (lines[k].rfind("//    ", 0) == 0) continue;  // an entry's second line
            if (!std::regex_match(lines[k], m, entry)) break;
            index.names.push_back(m[1].str());
        }
    }
    return index;
}

bool IsMarker(const std::string& text, const std::string& name) {
    const auto indent = text.find_first_not_of(' ');
    if (indent == std::string::npos) return false;
    const std::string line = text.substr(indent);  // markers inside a class are indented with it
    if (line.rfind("// ---", 0) != 0) return false;
    const auto start = line.find_first_not_of('-', 3);
    if (start == std::string::npos || line[start] != ' ') return false;
    if (line.compare(start + 1, name.size(), name) != 0) return false;
    const std::size_t after = start + 1 + name.size();
    return after == line.size() || line[after] == ' ' || line[after] == ':' || line[after] == ',';
}

TEST(SectionIndex, EveryLongSourceFileHasAnIndexWithMarkers) {
    const fs::path root = STREETCREW_SOURCE_DIR;
    std::vector<std::string> faults;
    int longFiles = 0;
    for (const char* top : {"engine", "game", "app", "tools"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::vector<std::string> lines;
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            if (static_cast<int>(lines.size()) <= kLongFile) continue;
            ++longFiles;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const Index index = IndexOf(lines);
            if (!index.found || index.names.empty()) {
                faults.push_back(rel + ": " + std::to_string(lines.size()) + " lines and no section index");
                continue;
            }
            std::size_t at = 0;
            for (const std::string& name : index.names) {
                while (at < lines.size() && !IsMarker(lines[at], name)) ++at;
                if (at == lines.size()) {
                    faults.push_back(rel + ": no marker \"// ---- " + name + "\" after the previous section's");
                    break;
                }
                ++at;
            }
        }
    }
    EXPECT_GT(longFiles, 0);
    EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
}

}  // namespace
