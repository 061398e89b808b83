#include "game/persistence/PersistentCollection.h"

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "game/persistence/CollectionClock.h"
#include "game/persistence/PersistenceManager.h"

namespace Modules::Database {

void PersistentCollection::Sync() {
    if (lastCacheTime < 0) {
        LoadPersistent();
    } else if (ForceSaved()) {
        SavePersistent();
    } else if (updatedSinceLastCache && CollectionClock::Now() - lastCacheTime > CacheInterval()) {
        SavePersistent();
    }
}

void PersistentCollection::LoadPersistent() {
    PersistenceManager& store = PersistenceManager::Instance();
    // Outside the catch below: a store that is in use or refused, a save file without
    // permission or a pass-phrase setting of the wrong length is no damage of the saved data.
    // The error goes to the caller, nothing is copied and nothing starts empty.
    (void)PersistenceManager::PASSWORD();
    std::optional<std::string> stored =
        isFile_ ? store.ReadStoredFile(storageName_) : store.ReadStoredPrefs(storageName_);
    const std::optional<std::string> wrongKind = !isFile_ && !stored ? store.WrongKindOfPrefs(storageName_) : std::nullopt;

    lastCacheTime = CollectionClock::Now();
    updatedSinceLastCache = false;
    quarantineEntry_.clear();
    try {
        if (wrongKind)
            throw engine::FormatException("its entry " + PersistenceManager::PrefsEntryName(storageName_) + " holds " +
                                          *wrongKind + " where the saved text belongs");
        std::optional<std::string> raw;
        if (stored) raw = isFile_ ? PersistenceManager::DecodeFile(*stored) : PersistenceManager::DecodePrefs(*stored);
        DeserializeCache(raw);
    } catch (const std::exception& error) {
        // What was read cannot be deciphered or parsed. Keep it before anything can overwrite
        // it; if even that fails the error goes to the caller and nothing starts empty.
        quarantineEntry_ = isFile_ ? store.QuarantineFile(storageName_) : store.QuarantinePrefs(storageName_);
        engine::Log::Error(storageName_ + ": the saved data cannot be read (" + error.what() +
                           "); starting empty, the unreadable text is kept as " + quarantineEntry_);
        ResetCache();
    }
}

void PersistentCollection::SavePersistent() {
    SaveBatch::Remember(*this);
    PersistenceManager& store = PersistenceManager::Instance();
    std::optional<std::string> text = SerializeCache();
    if (isFile_) {
        if (text)
            store.SetFile(storageName_, *text);
        else
            store.DeleteFile(storageName_);
    } else {
        if (text)
            store.SetPrefs(storageName_, *text);
        else
            store.DeletePrefs(storageName_);
    }
    // Marked saved only once the write has gone through: a refused write keeps the change
    // pending.
    lastCacheTime = CollectionClock::Now();
    updatedSinceLastCache = false;
}

}  // namespace Modules::Database
