/*
 * Gives window identifiers one spelling, shared by the code that opens, queries and closes them.
 */
#pragma once
// Identifiers of windows and world objects: each value is its own name, and names the template
// under Prefabs/Windows/.

namespace Runtime {

// The manager keys its maps by std::string, so a window is found by its text, and a changed value
// must still match the template's name. These are plain char pointers: comparing two with ==
// compares addresses, so convert one to std::string first. The sandbox's test window keeps its
// identifier in its own class, not here.
struct WindowID {
    static constexpr const char* LoadingView = "LoadingView";
    static constexpr const char* SettingView = "SettingView";
    static constexpr const char* CommonLoadingView = "CommonLoadingView";
    static constexpr const char* RateUsView = "RateUsView";
    static constexpr const char* OfflineView = "OfflineView";
    static constexpr const char* GMView = "GMView";
    static constexpr const char* Toast = "Toast";
    static constexpr const char* GuideView = "GuideView";
    static constexpr const char* CloudTransition = "CloudTransition";
    static constexpr const char* HomeView = "HomeView";
    static constexpr const char* TreasureBoxView = "TreasureBoxView";
    static constexpr const char* VIPView = "VIPView";
    static constexpr const char* DailyBoosterView = "DailyBoosterView";
    static constexpr const char* LevelCompleteView = "LevelCompleteView";
    static constexpr const char* DailyCheckView = "DailyCheckView";
    static constexpr const char* BoosterPackView = "BoosterPackView";
    static constexpr const char* UpgradeView = "UpgradeView";
    static constexpr const char* HQBarView = "HQBarView";
    static constexpr const char* HQArsenalView = "HQArsenalView";
};

}  // namespace Runtime
