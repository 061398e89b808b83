/*
 * Finds the user's pictures folder from the environment or, failing that, from the desktop's
 * user-dirs.dirs file. Pictures puts the variable through Usable first; when that yields nothing
 * it works out the config folder and lets FromUserDirs scan the file, whose values pass the same
 * test. Nothing is cached, so a later call sees changed settings.
 */
#include "engine/platform/UserFolders.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

// An absolute folder, or none; the home folder itself counts as none.
std::optional<fs::path> Usable(const std::string& value, const std::string& home) {
    if (value.empty()) return std::nullopt;
    fs::path p = fs::path(value).lexically_normal();
    if (!p.is_absolute()) return std::nullopt;
    if (!home.empty() && p == fs::path(home + "/").lexically_normal()) return std::nullopt;
    return p;
}

// XDG_PICTURES_DIR="$HOME/Pictures" or ="/absolute/path"; lines are shell assignments.
std::optional<fs::path> FromUserDirs(const fs::path& file, const std::string& home) {
    // A file that cannot be opened yields no lines, so the result is none rather than an error.
    std::ifstream in(file);
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const std::string key = "XDG_PICTURES_DIR=";
        const auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
            value.pop_back();
        // The size test stops a lone quote from counting as both the opening and the closing one.
        if (value.size() < 2 || value.front() != '"' || value.back() != '"') continue;
        value = value.substr(1, value.size() - 2);
        if (value.rfind("$HOME", 0) == 0) {
            if (home.empty()) continue;
            const std::string rest = value.substr(5);
            if (!rest.empty() && rest[0] != '/') continue;  // $HOMEX is another variable
            value = home + rest;
        }
        // An unusable later value also replaces an earlier good one with none; malformed lines
        // were skipped above and leave it alone.
        found = Usable(value, home);  // the last assignment wins, as in the shell
    }
    return found;
}

}  // namespace

std::optional<fs::path> UserFolders::Pictures() {
    const std::string home = Env("HOME");
    if (auto direct = Usable(Env("XDG_PICTURES_DIR"), home)) return direct;
    std::string config = Env("XDG_CONFIG_HOME");
    if (config.empty() || !fs::path(config).is_absolute()) {
        if (home.empty()) return std::nullopt;
        config = home + "/.config";
    }
    return FromUserDirs(fs::path(config) / "user-dirs.dirs", home);
}

}  // namespace engine
