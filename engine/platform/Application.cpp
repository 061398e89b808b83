/*
 * Answers questions about the running app from process-lifetime state, the file system and the
 * network interfaces. The content folder is the one set explicitly, or else is searched for on
 * each call, while the player's data folder comes from DataPath. Focus and pause changes are
 * recorded here and then passed on to Engine, which also receives the quit request.
 */
#include "engine/platform/Application.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"

#ifndef STREETCREW_VERSION
// Must be a string literal, because engineVersion() joins it to its prefix at compile time.
#define STREETCREW_VERSION "0.1.0"
#endif

namespace engine {
namespace {
// The device's side of the application outlives Reset.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::string assetsDir;
    bool focused = true;
    bool paused = false;
    bool runInBackground = true;
};
State& S() { return Context().Get<State>(); }
std::string& AssetsDir() { return S().assetsDir; }

std::string ExecutableDir() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working folder stands in for the executable's.
    return ec ? std::string(".") : exe.parent_path().string();
}
}  // namespace

bool Application::isFocused() { return S().focused; }
bool Application::isPaused() { return S().paused; }
bool Application::runInBackground() { return S().runInBackground; }
void Application::SetRunInBackground(bool run) { S().runInBackground = run; }

std::string Application::version() { return STREETCREW_VERSION; }
std::string Application::engineVersion() { return "streetcrew-engine " STREETCREW_VERSION; }

std::string Application::persistentDataPath() {
    std::filesystem::path dir = DataPath::Get();
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A failure is only logged; the path is still returned, so callers can get a folder that does
    // not exist.
    if (ec) Log::Error("Cannot create the data folder " + dir.string() + ": " + ec.message());
    return dir.string();
}

void Application::SetPersistentDataPath(const std::string& path) {
    if (path.empty())
        DataPath::Reset();
    else
        DataPath::Set(path);
}

std::string Application::dataPath() {
    if (!AssetsDir().empty()) return AssetsDir();
    std::error_code ec;
    // Next to the executable first, then the working folder.
    for (const std::string& candidate : {ExecutableDir() + "/assets", std::string("assets")}) {
        // Requiring a Resources subfolder keeps an unrelated folder named assets from being
        // chosen. With the error code passed, a candidate that cannot be examined counts as no
        // match instead of throwing.
        if (std::filesystem::is_directory(candidate + "/Resources", ec)) return candidate;
    }
#ifdef STREETCREW_SOURCE_ASSETS
    return STREETCREW_SOURCE_ASSETS;
#else
    return ExecutableDir() + "/assets";
#endif
}

void Application::SetDataPath(const std::string& path) { AssetsDir() = path; }

NetworkReachability Application::internetReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* i = list; i; i = i->ifa_next) {
        // An entry may carry no address, so the pointer is tested before the family is read.
        if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
        int family = i->ifa_addr->sa_family;
        // Other address families are skipped, so an interface that is up but has no IP address
        // does not count.
        if (family == AF_INET || family == AF_INET6) up = true;
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

void Application::NotifyFocus(bool focused) {
    // Repeated notifications with the same value stop here, so behaviours hear only real changes.
    if (S().focused == focused) return;
    S().focused = focused;
    Engine::SendApplicationFocus(focused);
}

void Application::NotifyPause(bool paused) {
    if (S().paused == paused) return;
    // Stored before the event is sent, so a handler that asks isPaused() gets the new value.
    S().paused = paused;
    Engine::SendApplicationPause(paused);
}

void Application::Quit() { Engine::RequestQuit(); }

}  // namespace engine
