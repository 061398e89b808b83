/*
 * Keeps one encrypted text per logical key, in the preferences store or in a file under the data
 * folder, named after the MD5 hex of the key. A write encrypts with PASSWORD() and passes the
 * cipher text to EasySave or FileSave; a read runs the same steps backwards. Reading is also
 * offered as a fetch and a separate decode, so that a caller can quarantine data that was fetched
 * but would not decode. The quarantine methods copy the stored form without deciphering it, so
 * they work on damaged data too.
 */
#include "game/persistence/PersistenceManager.h"

#include <chrono>
#include <cstdlib>
#include <system_error>
#include <type_traits>
#include <variant>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/persistence/AESEncryptor.h"
#include "game/persistence/EasySave.h"
#include "game/persistence/FileSave.h"
#include "game/persistence/MD5Encryptor.h"

namespace Modules::Database {
namespace {

std::string ReadPassword() {
    const char* setting = std::getenv(PersistenceManager::PASSWORD_SETTING);
    // A variable that is set but empty counts as unset.
    std::string value = setting != nullptr && setting[0] != '\0' ? setting : PersistenceManager::SHIPPED_PASSWORD;
    if (value.size() != 16 && value.size() != 24 && value.size() != 32) {
        throw engine::ArgumentException(std::string("The setting ") + PersistenceManager::PASSWORD_SETTING +
                                        " must be 16, 24 or 32 bytes long");
    }
    return value;
}

std::string QuarantineSuffix() {
    auto now =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    return ".quarantine-" + std::to_string(now);
}

}  // namespace

const std::string& PersistenceManager::PASSWORD() {
    // Set on the first call that succeeds, so a later change of the environment has no effect. If
    // ReadPassword throws, the static stays unset and the next call tries again.
    static const std::string password = ReadPassword();
    return password;
}

std::string PersistenceManager::PrefsEntryName(const std::string& key) {
    // The other methods give EasySave the bare digest. This full name is for direct access to the
    // store, and must point to the same entry.
    return SaveSystem::MD5Encryptor::Encrypt(key) + "string";
}

std::string PersistenceManager::FileName(const std::string& key) {
    return "Files/" + SaveSystem::MD5Encryptor::Encrypt(key) + ".save";
}

std::filesystem::path PersistenceManager::FilePath(const std::string& key) {
    return engine::DataPath::Get() / FileName(key);
}

void PersistenceManager::SetPrefs(const std::string& key, const std::string& val) {
    // Encrypting comes first because PASSWORD() can throw; the old entry is then still untouched.
    std::string value = SaveSystem::AESEncryptor::Encrypt(val, PASSWORD());
    SaveSystem::EasySave::Save(SaveSystem::MD5Encryptor::Encrypt(key), value);
}

std::optional<std::string> PersistenceManager::GetPrefs(const std::string& key) {
    auto stored = ReadStoredPrefs(key);
    if (!stored) return std::nullopt;
    return DecodePrefs(*stored);
}

std::optional<std::string> PersistenceManager::ReadStoredPrefs(const std::string& key) {
    return SaveSystem::EasySave::TryLoad<std::string>(SaveSystem::MD5Encryptor::Encrypt(key));
}

std::optional<std::string> PersistenceManager::WrongKindOfPrefs(const std::string& key) {
    // Asks the store itself, since the typed read gives none both for a missing entry and for a
    // number.
    const auto value = engine::PlayerPrefs::Store().Get(PrefsEntryName(key));
    if (!value || std::holds_alternative<std::string>(*value)) return std::nullopt;
    return std::holds_alternative<int32_t>(*value) ? "a whole number" : "a fractional number";
}

std::optional<std::string> PersistenceManager::ReadStoredFile(const std::string& key) {
    std::filesystem::path path = FilePath(key);
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::status(path, ec);
    // A missing file is an ordinary absence. Any other error throws, so that a caller does not
    // take a file it cannot reach for one that was never saved.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        throw engine::InvalidOperationException("Cannot read " + path.string() + ": " + ec.message());
    }
    if (!std::filesystem::exists(status)) return std::nullopt;
    return SaveSystem::FileSave::ReadWhole(path);
}

std::string PersistenceManager::DecodePrefs(const std::string& stored) {
    return SaveSystem::AESEncryptor::Decrypt(stored, PASSWORD());
}

std::string PersistenceManager::DecodeFile(const std::string& bytes) {
    // Undoes the two layers of SetFile in reverse: first the binary file form, then the cipher.
    return SaveSystem::AESEncryptor::Decrypt(SaveSystem::FileSave::DecodeBinary(bytes), PASSWORD());
}

void PersistenceManager::DeletePrefs(const std::string& key) {
    SaveSystem::EasySave::Delete<std::string>(SaveSystem::MD5Encryptor::Encrypt(key));
}

void PersistenceManager::SetFile(const std::string& key, const std::string& val) {
    SaveSystem::FileSave fileSave(SaveSystem::FileFormat::Binary);
    std::filesystem::path path = FilePath(key);
    std::string text = SaveSystem::AESEncryptor::Encrypt(val, PASSWORD());
    // The folder is made here, so that a first save cannot fail for want of it.
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    fileSave.WriteToFile(path, text);
}

std::optional<std::string> PersistenceManager::GetFile(const std::string& key) {
    SaveSystem::FileSave fileSave(SaveSystem::FileFormat::Binary);
    auto text = fileSave.ReadFromFile<std::string>(FilePath(key));
    if (!text) return std::nullopt;
    return SaveSystem::AESEncryptor::Decrypt(*text, PASSWORD());
}

void PersistenceManager::DeleteFile(const std::string& key) {
    std::error_code ec;
    // Removing a file that is not there sets no error, so deleting an absent key stays silent.
    std::filesystem::remove(FilePath(key), ec);
    if (ec) engine::Log::Error("Cannot delete " + FilePath(key).string() + ": " + ec.message());
}

std::string PersistenceManager::QuarantinePrefs(const std::string& key) {
    engine::PrefsStore& store = engine::PlayerPrefs::Store();
    std::string name = PrefsEntryName(key);
    auto stored = store.Get(name);
    if (!stored) return {};
    std::string copy = name + QuarantineSuffix();
    // A copy made in the same millisecond would have the same name, so a counter is added until
    // the name is free: "<name>.quarantine-1700000000000", then
    // "<name>.quarantine-1700000000000-1".
    for (int i = 1; store.HasKey(copy); ++i) copy = name + QuarantineSuffix() + "-" + std::to_string(i);
    // Whatever kind of value the entry holds, the copy holds the same.
    std::visit(
        [&](const auto& value) {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>)
                store.SetString(copy, value);
            else if constexpr (std::is_same_v<V, int32_t>)
                store.SetInt(copy, value);
            else
                store.SetFloat(copy, value);
        },
        *stored);
    return copy;
}

std::string PersistenceManager::QuarantineFile(const std::string& key) {
    std::filesystem::path path = FilePath(key);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return {};
    std::filesystem::path copy = path;
    copy += QuarantineSuffix();
    for (int i = 1; std::filesystem::exists(copy, ec); ++i) {
        // Starts again from the plain path, as += would otherwise pile one suffix on another.
        copy = path;
        copy += QuarantineSuffix() + "-" + std::to_string(i);
    }
    std::filesystem::copy_file(path, copy, ec);
    if (ec) {
        // Must throw rather than return an empty name: LoadPersistent lets this error out before
        // it empties the collection, so no later save overwrites the only copy.
        throw engine::InvalidOperationException("Cannot keep a copy of " + path.string() + ": " + ec.message());
    }
    return copy.string();
}

}  // namespace Modules::Database
