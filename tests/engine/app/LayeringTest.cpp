// Includes only run down the layers, and platform libraries stay in their backend folders. Both
// rules are read from ARCHITECTURE.md ("Layers" and "Backends"), the one statement of them: a
// header or source may include its own folder and the folders of lower layers, never a peer's
// or a higher layer's; a platform header only in a backend folder named for its library.
//
// Sections: the rules as ARCHITECTURE.md states them; the walk over the sources; the tests.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = STREETCREW_SOURCE_DIR;

// --- the rules as ARCHITECTURE.md states them ------------------------------------------------

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text of a "## <title>" section.
std::string Section(const std::string& doc, const std::string& title) {
    const std::string head = "\n## " + title + "\n";
    const auto start = doc.find(head);
    if (start == std::string::npos) return {};
    const auto end = doc.find("\n## ", start + head.size());
    return doc.substr(start + head.size(), end == std::string::npos ? std::string::npos : end - start - head.size());
}

// Folder -> layer. The engine's block lists the top layer first, peers on one line; the game's
// order is the sentence of `name` < `name` < ... The game sits above the whole engine.
std::map<std::string, int> LayersOf(const std::string& doc) {
    std::map<std::string, int> layers;
    const std::string text = Section(doc, "Layers");
    const auto open = text.find("```");
    const auto close = text.find("```", open + 3);
    if (open == std::string::npos || close == std::string::npos) return layers;
    std::vector<std::vector<std::string>> rows;
    std::istringstream block(text.substr(open + 3, close - open - 3));
    const std::regex folder(R"(engine/[a-z]+)");
    for (std::string line; std::getline(block, line);) {
        std::vector<std::string> row;
        for (std::sregex_iterator it(line.begin(), line.end(), folder), end; it != end; ++it) row.push_back(it->str());
        if (!row.empty()) rows.push_back(row);
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        for (const std::string& f : rows[i]) layers[f] = static_cast<int>(rows.size() - 1 - i);
    const std::regex chain(R"(`[a-z]+`(\s*<\s*`[a-z]+`)+)");
    std::smatch m;
    const std::string rest = text.substr(close);
    if (std::regex_search(rest, m, chain)) {
        const std::string order = m.str();
        const std::regex name(R"(`([a-z]+)`)");
        int layer = 100;
        for (std::sregex_iterator it(order.begin(), order.end(), name), end; it != end; ++it)
            layers["game/" + (*it)[1].str()] = layer++;
    }
    return layers;
}

// The backend folders the "Backends" table lists (engine/<area>/<library>).
std::set<std::string> BackendFoldersOf(const std::string& doc) {
    std::set<std::string> folders;
    const std::string text = Section(doc, "Backends");
    const std::regex row(R"(\n\| `(engine/[a-z]+/[a-z]+)` \|)");
    for (std::sregex_iterator it(text.begin(), text.end(), row), end; it != end; ++it) folders.insert((*it)[1].str());
    return folders;
}

// Platform headers and the library name of the backend folders that may include them.
struct PlatformHeader {
    std::regex header;
    std::string library;
};
const std::vector<PlatformHeader>& PlatformHeaders() {
    static const std::vector<PlatformHeader> headers = {
        {std::regex(R"(^SDL2?[/_.])"), "sdl"},
        // Dear ImGui's bindings to the SDL window and its GL context.
        {std::regex(R"(^backends/imgui_impl_)"), "sdl"},
        {std::regex(R"(^(epoxy|GL|GLES[0-9]*|EGL)/)"), "gl"},
        {std::regex(R"(^curl/)"), "curl"},
        // The HTTP client's own decoding of compressed bodies.
        {std::regex(R"(^(zlib\.h$|brotli/))"), "curl"},
        {std::regex(R"(^openssl/)"), "openssl"},
        {std::regex(R"(^sqlite3\.h$)"), "sqlite"},
    };
    return headers;
}

// Test files that reach past a backend on purpose.
const std::map<std::string, std::string> kTestExceptions = {
    // Damages the preferences database the way a crash mid-write would.
    {"tests/engine/platform/PrefsStoreTest.cpp", "sqlite"},
    // Feeds SDL's own keyboard and text events to the SDL input backend.
    {"tests/engine/input/SdlInputTest.cpp", "sdl"},
    // Compresses answer bodies with the encoders of the codings the HTTP client decodes.
    {"tests/support/Compressed.h", "curl"},
};

// --- the walk over the sources ---------------------------------------------------------------

struct Include {
    std::string file;  // relative to the root
    int line = 0;
    std::string target;
    bool quoted = false;
};

std::vector<Include> IncludesUnder(const std::vector<std::string>& tops) {
    std::vector<Include> out;
    const std::regex include(R"re(^\s*#\s*include\s*([<"])([^>"]+)[>"])re");
    for (const std::string& top : tops) {
        if (!fs::exists(kRoot / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".in")) continue;
            const std::string rel = fs::relative(entry.path(), kRoot).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                if (std::regex_search(line, m, include)) out.push_back({rel, n, m[2].str(), m[1].str() == "\""});
            }
        }
    }
    return out;
}

// "engine/render" for engine/render/Camera.cpp and for engine/render/gl/GLBackend.cpp.
std::string AreaOf(const std::string& path) {
    const auto first = path.find('/');
    if (first == std::string::npos) return {};
    const auto second = path.find('/', first + 1);
    return second == std::string::npos ? std::string{} : path.substr(0, second);
}

// "engine/render/gl" for engine/render/gl/GLBackend.cpp; empty outside a backend folder.
std::string BackendFolderOf(const std::string& path) {
    if (path.rfind("engine/", 0) != 0) return {};
    const std::string area = AreaOf(path);
    const auto third = path.find('/', area.size() + 1);
    return third == std::string::npos ? std::string{} : path.substr(0, third);
}

std::string LibraryOf(const std::string& backendFolder) { return backendFolder.substr(backendFolder.rfind('/') + 1); }

class Layering : public ::testing::Test {
protected:
    const std::string doc = ReadFile(kRoot / "ARCHITECTURE.md");
    const std::map<std::string, int> layers = LayersOf(doc);
    const std::set<std::string> backends = BackendFoldersOf(doc);

    int LayerOf(const std::string& area) const {
        auto it = layers.find(area);
        return it == layers.end() ? -1 : it->second;
    }
};

// --- the tests -------------------------------------------------------------------------------

TEST_F(Layering, ArchitectureStatesTheRules) {
    EXPECT_EQ(LayerOf("engine/math"), 0);
    EXPECT_GT(LayerOf("engine/app"), LayerOf("engine/ui"));
    EXPECT_EQ(LayerOf("engine/audio"), LayerOf("engine/anim"));
    EXPECT_GT(LayerOf("game/numbers"), LayerOf("engine/app"));
    EXPECT_GT(LayerOf("game/bot"), LayerOf("game/app"));
    EXPECT_TRUE(backends.count("engine/render/gl")) << "the Backends table lists no engine/render/gl";
}

TEST_F(Layering, IncludesRunOnlyDownTheLayers) {
    std::set<std::string> unknown;
    std::vector<std::string> upward;
    for (const Include& inc : IncludesUnder({"engine", "game"})) {
        const std::string from = AreaOf(inc.file);
        if (LayerOf(from) < 0) {
            unknown.insert(from);
            continue;
        }
        if (!inc.quoted || (inc.target.rfind("engine/", 0) != 0 && inc.target.rfind("game/", 0) != 0)) continue;
        const std::string to = AreaOf(inc.target);
        if (to == from) continue;
        if (LayerOf(to) < 0)
            unknown.insert(to);
        else if (LayerOf(to) >= LayerOf(from))
            upward.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + to);
    }
    // A new folder needs a place in the table of ARCHITECTURE.md.
    EXPECT_TRUE(unknown.empty()) << "folders without a layer: " << ::testing::PrintToString(unknown);
    EXPECT_TRUE(upward.empty()) << ::testing::PrintToString(upward);
}

// The rest of the engine sees a backend only through its interface: a backend folder's headers
// are included by backend folders alone (besides an area's own null stand-ins, built on every
// platform, by that area, and a platform's entry point in app/<platform>/), and every backend
// folder is in the Backends table.
TEST_F(Layering, OnlyBackendsIncludeBackends) {
    std::set<std::string> unlisted;
    for (const auto& entry : fs::recursive_directory_iterator(kRoot / "engine")) {
        if (!entry.is_regular_file()) continue;
        const std::string folder = BackendFolderOf(fs::relative(entry.path(), kRoot).generic_string());
        if (!folder.empty() && !backends.count(folder)) unlisted.insert(folder);
    }
    std::vector<std::string> reached;
    for (const Include& inc : IncludesUnder({"engine", "game", "app", "tools", "bench", "tests"})) {
        const std::string own = BackendFolderOf(inc.file);
        if (!inc.quoted) continue;
        const std::string target = BackendFolderOf(inc.target);
        const bool ownNull = target == AreaOf(inc.file) + "/null";
        // Another platform's entry point (app/<platform>/) belongs to that platform, as its
        // backend folders do.
        const bool platformEntry = inc.file.rfind("app/", 0) == 0 && inc.file.find('/', 4) != std::string::npos;
        // A backend's own test reaches into that backend.
        const auto exception = kTestExceptions.find(inc.file);
        const bool excepted =
            exception != kTestExceptions.end() && !target.empty() && LibraryOf(target) == exception->second;
        if (!target.empty() && own.empty() && !ownNull && !platformEntry && !excepted)
            reached.push_back(inc.file + ":" + std::to_string(inc.line) + " includes " + inc.target);
    }
    EXPECT_TRUE(unlisted.empty()) << "backend folders missing from ARCHITECTURE.md: "
                                  << ::testing::PrintToString(unlisted);
    EXPECT_TRUE(reached.empty()) << ::testing::PrintToString(reached);
}

TEST_F(Layering, PlatformHeadersStayInTheirBackendFolders) {
    std::vector<std::string> outside;
    for (const Include& inc : IncludesUnder({"engine", "game", "app", "tools", "bench", "tests"})) {
        for (const PlatformHeader& platform : PlatformHeaders()) {
            if (!std::regex_search(inc.target, platform.header)) continue;
            const std::string folder = BackendFolderOf(inc.file);
            const bool inBackend = !folder.empty() && LibraryOf(folder) == platform.library;
            auto exception = kTestExceptions.find(inc.file);
            const bool excepted = exception != kTestExceptions.end() && exception->second == platform.library;
            if (!inBackend && !excepted)
                outside.push_back(inc.file + ":" + std::to_string(inc.line) + " includes <" + inc.target +
                                  "> outside an engine/<area>/" + platform.library + " folder");
        }
    }
    EXPECT_TRUE(outside.empty()) << ::testing::PrintToString(outside);
}

}  // namespace
