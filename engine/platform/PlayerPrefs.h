#pragma once
// The engine's preferences: text, 32-bit integer and 32-bit float values by name, kept in the
// store file "prefs.sqlite" of the data folder. The store opens on first use.
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/platform/PrefsStore.h"

namespace engine {

class PlayerPrefs {
public:
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int32_t value);
    static int32_t GetInt(const std::string& key, int32_t defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every write is already on disk when it returns; kept for callers that ask for a flush.
    static void Save() {}

    // The open store, opening DefaultFile() when none is open.
    static PrefsStore& Store();
    // Replaces the open store by the one in `file` (tests, --data-dir).
    static PrefsStore& Open(const std::filesystem::path& file);
    // Closes the store (releasing its file); the next use opens DefaultFile() again.
    static void Close();
    static bool IsOpen();
    static std::filesystem::path DefaultFile();
};

}  // namespace engine
