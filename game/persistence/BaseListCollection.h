/*
 * Keeps a list of records in memory as a vector and converts it to and from JSON text for the
 * storage layer. Reads go straight to the vector, while each change is handed to the base's Mutate
 * as a lambda. SerializeCache, DeserializeCache and ResetCache are the hooks through which the
 * base reaches the vector, and they rely on Serialize and Deserialize for the format. The
 * constructor ends with Sync, so a new collection goes through the base's synchronisation before a
 * caller can use it.
 */
#pragma once
// A saved list of records, stored as a JSON array.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/persistence/IDBSerializer.h"
#include "game/persistence/IListCollection.h"
#include "game/persistence/PersistentCollection.h"
#include "game/persistence/RecordCodec.h"

namespace Modules::Database {

template <class T, class E = Storage::PLAYER_PREFS>
class BaseListCollection : public PersistentCollection,
                           public IListCollection<T>,
                           public IDBSerializer<std::vector<T>> {
public:
    using Container = std::vector<T>;

    // The reference points into the vector, so it holds only until the list is next changed or
    // reloaded; copy the element to keep it longer.
    const T& Get(int i) override {
        CheckIndex(i, cacheSpace.size());
        return cacheSpace[static_cast<size_t>(i)];
    }
    std::vector<T> GetAll() override { return cacheSpace; }
    int Count() const { return static_cast<int>(cacheSpace.size()); }

    void Append(const T& model) override {
        Mutate([&] { cacheSpace.push_back(model); });
    }
    void Prepend(const T& model) override {
        Mutate([&] { cacheSpace.insert(cacheSpace.begin(), model); });
    }
    void Insert(int i, const T& model) override {
        // The limit is one above the size because inserting at the end is allowed: with 3
        // elements, 0 to 3 pass here, while Get and RemoveAt take 0 to 2.
        CheckIndex(i, cacheSpace.size() + 1);
        Mutate([&] { cacheSpace.insert(cacheSpace.begin() + i, model); });
    }
    void AddRange(const std::vector<T>& models) {
        Mutate([&] { cacheSpace.insert(cacheSpace.end(), models.begin(), models.end()); });
    }
    void RemoveAt(int i) override {
        CheckIndex(i, cacheSpace.size());
        Mutate([&] { cacheSpace.erase(cacheSpace.begin() + i); });
    }
    // Removes the first element whose fields equal the model's.
    void Remove(const T& model) override {
        // When nothing matches, the list stays as it was, but the call still goes through Mutate.
        Mutate([&] {
            for (auto it = cacheSpace.begin(); it != cacheSpace.end(); ++it) {
                if (Same(*it, model)) {
                    cacheSpace.erase(it);
                    // Leaves the lambda at once, because erase has invalidated the iterator that
                    // the loop would advance.
                    return;
                }
            }
        });
    }
    void ClearAll() override {
        Mutate([&] { cacheSpace.clear(); });
    }
    void Save() override { SavePersistent(); }

    std::optional<std::string> Serialize(const Container& raw) override {
        return RecordCodec::Dump(RecordCodec::ToJson(raw));
    }
    // A missing entry gives an empty list. Malformed text throws from the parser, and valid JSON
    // of another shape, such as {"a":1}, throws the FormatException.
    Container Deserialize(const std::optional<std::string>& raw) override {
        if (!raw) return {};
        nlohmann::json parsed = nlohmann::json::parse(*raw);
        if (!parsed.is_array()) throw engine::FormatException("The saved list is not a JSON array");
        return RecordCodec::FromJson<Container>(parsed);
    }

protected:
    explicit BaseListCollection(std::string storageName) : PersistentCollection(std::move(storageName), IsFileKind<E>) {
        // Set before Sync. Both stay in this constructor, not the base's, because the overridden
        // hooks and cacheSpace exist only once the base part has been built.
        lastCacheTime = -1;
        Sync();
    }

    std::optional<std::string> SerializeCache() override { return Serialize(cacheSpace); }
    void DeserializeCache(const std::optional<std::string>& raw) override { cacheSpace = Deserialize(raw); }
    void ResetCache() override { cacheSpace.clear(); }

    Container cacheSpace;

private:
    // Field comparison wins even when T has its own ==; that operator decides only for types that
    // list no fields.
    static bool Same(const T& a, const T& b) {
        if constexpr (ListsFields<T> || !std::equality_comparable<T>)
            return RecordCodec::SameFields(a, b);
        else
            return a == b;
    }
    // The limit is exclusive: 3 accepts 0 to 2, and 0 rejects every index.
    static void CheckIndex(int i, size_t limit) {
        if (i < 0 || static_cast<size_t>(i) >= limit) {
            throw engine::ArgumentOutOfRangeException(
                "Index was out of range. Must be non-negative and less than the size of the collection. "
                "(Parameter 'index')");
        }
    }
};

}  // namespace Modules::Database
