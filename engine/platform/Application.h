#pragma once
// Facts about the running app and its host, and the quit request.
#include <functional>
#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, Android, IPhonePlayer, LinuxEditor };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class Application {
public:
    static std::string productName() { return "Street Crew"; }
    static std::string companyName() { return "Street Crew Developers"; }
    static std::string identifier() { return "com.streetcrew.game"; }
    static std::string version();
    static std::string engineVersion();
    static RuntimePlatform platform() { return RuntimePlatform::LinuxPlayer; }
    static bool isMobilePlatform() { return false; }
    static bool isEditor() { return false; }

    // The player's data folder (DataPath: --data-dir, else $XDG_DATA_HOME/streetcrew, else
    // ~/.local/share/streetcrew), created when missing. An empty path restores the default.
    static std::string persistentDataPath();
    static void SetPersistentDataPath(const std::string& path);
    // The folder the shipped content is read from (assets/ next to the executable, or --assets).
    static std::string dataPath();
    static void SetDataPath(const std::string& path);

    // Reachability from the machine's network interfaces: any interface that is up, not
    // loopback and has an address counts as a local-area connection.
    static NetworkReachability internetReachability();

    static bool isFocused();
    static bool isPaused();
    // Called by the window backend; forwards the events to behaviours.
    static void NotifyFocus(bool focused);
    static void NotifyPause(bool paused);

    // Ends the frame loop after the current frame; OnApplicationQuit runs on the way out.
    static void Quit();

    static bool runInBackground();
    static void SetRunInBackground(bool run);
};

}  // namespace engine
