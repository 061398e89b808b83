#pragma once
// The single door between saved game state and the device: one encrypted text per logical key,
// as a preferences entry (MD5 hex of the key + "string") or as a save file
// ("Files/<MD5 hex>.save" in the data folder).
#include <filesystem>
#include <optional>
#include <string>

#include "game/core/Singleton.h"

namespace Modules::Database {

class PersistenceManager : public Modules::Patterns::Singleton<PersistenceManager> {
public:
    PersistenceManager() = default;

    // The pass phrase of the cipher key. Read once from the environment variable
    // STREETCREW_SAVE_PASSWORD; the shipped value when that is unset, so existing saves read.
    // Throws engine::ArgumentException when the setting is not 16, 24 or 32 bytes long.
    static const std::string& PASSWORD();
    static constexpr const char* PASSWORD_SETTING = "STREETCREW_SAVE_PASSWORD";
    static constexpr const char* SHIPPED_PASSWORD = "Qm7#Lp2!Zr9$Wk4%Qm7#Lp2!Zr9$Wk4%";

    void SetPrefs(const std::string& key, const std::string& val);
    // None when no entry exists; throws SaveSystem::CryptographicException for an entry that
    // cannot be deciphered.
    std::optional<std::string> GetPrefs(const std::string& key);
    void DeletePrefs(const std::string& key);

    void SetFile(const std::string& key, const std::string& val);
    // None when the file is absent or unreadable (the latter logged); throws like GetPrefs for
    // a text that cannot be deciphered.
    std::optional<std::string> GetFile(const std::string& key);
    void DeleteFile(const std::string& key);

    // The two halves of a read, for callers that must tell a store they cannot reach from
    // stored data they cannot decode. The stored form, as it is: the cipher text of the
    // preferences entry or the bytes of the save file; none when absent. Throws
    // engine::InvalidOperationException naming the store or file when it cannot be opened or
    // read (in use, permissions, I/O): that is never damage.
    std::optional<std::string> ReadStoredPrefs(const std::string& key);
    // When the preferences entry of `key` holds a number where its text belongs, what it holds
    // ("a whole number", "a fractional number"); none otherwise. Such an entry reads as absent.
    std::optional<std::string> WrongKindOfPrefs(const std::string& key);
    std::optional<std::string> ReadStoredFile(const std::string& key);
    // The text in a stored form; throws engine::FormatException or CryptographicException for
    // a form that cannot be decoded or deciphered.
    static std::string DecodePrefs(const std::string& stored);
    static std::string DecodeFile(const std::string& bytes);

    // Copies the stored form of `key` as it is to a new entry (or file) beside it, so that an
    // unreadable save survives the next write. Returns the copy's name, empty when there was
    // nothing to copy.
    std::string QuarantinePrefs(const std::string& key);
    std::string QuarantineFile(const std::string& key);

    static std::string PrefsEntryName(const std::string& key);
    // The relative form "Files/<MD5 hex>.save" and its place in the data folder.
    static std::string FileName(const std::string& key);
    static std::filesystem::path FilePath(const std::string& key);
};

}  // namespace Modules::Database
