/*
 * Holds at most one record in memory as an optional, where an empty optional and a missing storage
 * text stand for each other. Set does its own bookkeeping around the assignment, while Remove goes
 * through the base's Mutate. Storage is reached through Save or through the base's calls to the
 * three cache hooks.
 */
#pragma once
// One saved record, stored as its JSON object; saving without a record deletes the entry.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "game/persistence/IDBSerializer.h"
#include "game/persistence/ISingletonCollection.h"
#include "game/persistence/PersistentCollection.h"
#include "game/persistence/RecordCodec.h"

namespace Modules::Database {

template <class T, class E = Storage::PLAYER_PREFS>
class BaseSingletonCollection : public PersistentCollection,
                                public ISingletonCollection<T>,
                                public IDBSerializer<std::optional<T>> {
public:
    using Container = std::optional<T>;

    std::optional<T> Get() override { return cacheSpace; }
    // The fallback is only returned; it does not become the saved record.
    T GetIfContains(const T& returnOnDefault) override { return cacheSpace ? *cacheSpace : returnOnDefault; }
    bool HasRecord() const { return cacheSpace.has_value(); }

    // Marks the change and synchronises once, after it.
    void Set(const T& model) override {
        // Called while cacheSpace still holds the previous record, so it has to stay ahead of the
        // assignment.
        SaveBatch::Remember(*this);
        cacheSpace = model;
        // Raised before Sync, so that Sync runs with the new record in place and the change
        // already marked.
        updatedSinceLastCache = true;
        Sync();
    }
    void SetAndSave(const T& model) {
        Set(model);
        Save();
    }
    void Remove() override {
        Mutate([&] { cacheSpace.reset(); });
    }
    void Save() override { SavePersistent(); }

    std::optional<std::string> Serialize(const Container& raw) override {
        // No text at all, as opposed to a JSON null, is what tells the storage layer that there is
        // no record.
        if (!raw) return std::nullopt;
        return RecordCodec::Dump(RecordCodec::ToJson(*raw));
    }
    Container Deserialize(const std::optional<std::string>& raw) override {
        if (!raw) return std::nullopt;
        return RecordCodec::FromJson<T>(nlohmann::json::parse(*raw));
    }

protected:
    explicit BaseSingletonCollection(std::string storageName)
        : PersistentCollection(std::move(storageName), IsFileKind<E>) {
        lastCacheTime = -1;
        // Runs here because the cache hooks and cacheSpace are not yet available while the base
        // constructor runs.
        Sync();
    }

    std::optional<std::string> SerializeCache() override { return Serialize(cacheSpace); }
    void DeserializeCache(const std::optional<std::string>& raw) override { cacheSpace = Deserialize(raw); }
    void ResetCache() override { cacheSpace.reset(); }

    Container cacheSpace;
};

}  // namespace Modules::Database
