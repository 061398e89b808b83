/*
 * Forwards each preference call to one process-wide PrefsStore, which Store() creates on first use
 * and Open() or Close() replaces or drops under a mutex.
 */
#include "engine/platform/PlayerPrefs.h"

#include <memory>
#include <mutex>

#include "engine/platform/DataPath.h"

namespace engine {
namespace {

// Guards the openStore pointer, not the work done through it: the lock is released when Store()
// returns, so a reference taken earlier dangles after Open() or Close().
std::mutex storeLock;
std::unique_ptr<PrefsStore> openStore;

}  // namespace

std::filesystem::path PlayerPrefs::DefaultFile() { return DataPath::Get() / "prefs.sqlite"; }

PrefsStore& PlayerPrefs::Store() {
    std::lock_guard<std::mutex> guard(storeLock);
    if (!openStore) openStore = std::make_unique<PrefsStore>(DefaultFile());
    return *openStore;
}

PrefsStore& PlayerPrefs::Open(const std::filesystem::path& file) {
    std::lock_guard<std::mutex> guard(storeLock);
    // The old store lets go of its file first, so reopening the same file works.
    openStore.reset();
    // If this constructor throws, no store is open and the next Store() call tries DefaultFile(),
    // not this file.
    openStore = std::make_unique<PrefsStore>(file);
    return *openStore;
}

void PlayerPrefs::Close() {
    std::lock_guard<std::mutex> guard(storeLock);
    openStore.reset();
}

bool PlayerPrefs::IsOpen() {
    std::lock_guard<std::mutex> guard(storeLock);
    return openStore != nullptr;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Store().SetString(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key).value_or(defaultValue);
}

void PlayerPrefs::SetInt(const std::string& key, int32_t value) { Store().SetInt(key, value); }

// The default covers a missing name and a value of another kind alike: after SetString("a", "5"),
// GetInt("a", 7) returns 7.
int32_t PlayerPrefs::GetInt(const std::string& key, int32_t defaultValue) {
    return Store().GetInt(key).value_or(defaultValue);
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Store().SetFloat(key, value); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key).value_or(defaultValue);
}

// True for a value of any kind, so a typed getter may still return its default.
bool PlayerPrefs::HasKey(const std::string& key) { return Store().HasKey(key); }
void PlayerPrefs::DeleteKey(const std::string& key) { Store().DeleteKey(key); }
void PlayerPrefs::DeleteAll() { Store().DeleteAll(); }

}  // namespace engine
