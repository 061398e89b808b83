#pragma once
// The page's persistent storage: the data folder is emscripten's IndexedDB file system, mounted
// and read back by the page before the game starts (web/streetcrew-page.js). Files written there
// live in memory until the page copies them to IndexedDB, which this schedules after each
// committed transaction of the preferences store: a reload then loses no more than a killed
// desktop game loses.
namespace engine {

class BrowserStorage {
public:
    static void FlushAfterEachCommit();
    // Schedules a copy of the data folder to IndexedDB once the running frame is done.
    static void Flush();
};

}  // namespace engine
