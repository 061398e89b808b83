#pragma once
// What the four collection shapes share: the storage name, the load and save through
// PersistenceManager and the synchronisation rule.
//
// Sync(): never loaded -> load; ForceSaved -> save; changed and more than CacheInterval seconds
// of game time since the last load or save -> save; otherwise nothing. A mutation is Sync,
// change, mark changed, Sync. Inside an open SaveBatch the writes of every collection go into
// one store transaction (SaveBatch.h).
//
// A stored text (entry or save file, truncated ones included) that was read but cannot be
// deciphered or parsed is copied aside first (a quarantine entry beside it), logged with the
// collection's name, and the collection starts empty; the next save therefore destroys
// nothing. A store or file that cannot be reached at all (in use by another game, refused by
// permissions or the disk) is no damage: the load throws and nothing is copied or emptied.
#include <optional>
#include <string>

#include "game/persistence/RecordCodec.h"
#include "game/persistence/SaveBatch.h"
#include "game/persistence/Storage.h"

namespace Modules::Database {

using SaveSystem::ListsFields;
using SaveSystem::RecordCodec;

class PersistentCollection {
public:
    virtual ~PersistentCollection() = default;
    PersistentCollection(const PersistentCollection&) = delete;
    PersistentCollection& operator=(const PersistentCollection&) = delete;

    const std::string& StorageName() const { return storageName_; }
    bool IsFileStorage() const { return isFile_; }

    void Sync();
    void LoadPersistent();
    void SavePersistent();

    // The quarantine copy made by the last load; empty when the stored text was fine.
    const std::string& QuarantineEntry() const { return quarantineEntry_; }
    float LastCacheTime() const { return lastCacheTime; }
    bool UpdatedSinceLastCache() const { return updatedSinceLastCache; }

protected:
    PersistentCollection(std::string storageName, bool isFile)
        : storageName_(std::move(storageName)), isFile_(isFile) {}

    virtual float CacheInterval() const { return 10.0f; }
    virtual bool ForceSaved() const { return false; }

    // The container's text; none means there is nothing to store and the entry goes.
    virtual std::optional<std::string> SerializeCache() = 0;
    // Replaces the container from stored text (none: empty); throws for unreadable text.
    virtual void DeserializeCache(const std::optional<std::string>& raw) = 0;
    // Empties the container.
    virtual void ResetCache() = 0;

    template <class Change>
    void Mutate(Change&& change) {
        SaveBatch::Remember(*this);
        Sync();
        change();
        updatedSinceLastCache = true;
        Sync();
    }

    float lastCacheTime = -1.0f;
    bool updatedSinceLastCache = false;

private:
    // Keeps and gives back the content of a collection that an undone exchange touched.
    friend class SaveBatch;

    std::string storageName_;
    bool isFile_;
    std::string quarantineEntry_;
};

}  // namespace Modules::Database
