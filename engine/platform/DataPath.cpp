/*
 * Returns the override if one is set and otherwise works the folder out from the environment on
 * each call, with one mutex guarding the override.
 */
#include "engine/platform/DataPath.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

namespace engine {
namespace {

std::mutex pathLock;
std::optional<std::filesystem::path> overridePath;

std::filesystem::path FromEnvironment() {
    // XDG asks to ignore relative values.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return std::filesystem::path(xdg) / "streetcrew";
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        // With HOME unset or empty, the user's entry in the password database supplies the home
        // folder.
        if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr) home = pw->pw_dir;
    }
    if (home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / "streetcrew";
    }
    // The last resort depends on the working folder at the time of the call.
    return std::filesystem::current_path() / "streetcrew-data";
}

}  // namespace

std::filesystem::path DataPath::Get() {
    std::lock_guard<std::mutex> guard(pathLock);
    if (overridePath) return *overridePath;
    return FromEnvironment();
}

void DataPath::Set(const std::filesystem::path& folder) {
    std::lock_guard<std::mutex> guard(pathLock);
    // Made absolute at once, so a later change of working folder does not move the data.
    overridePath = std::filesystem::absolute(folder);
}

void DataPath::Reset() {
    std::lock_guard<std::mutex> guard(pathLock);
    overridePath.reset();
}

}  // namespace engine
