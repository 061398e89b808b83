/*
 * Keeps records by text key in memory and converts the whole set to and from one JSON object.
 * Lookups read the cached container directly, while changes run inside Mutate, and saving is left
 * to the persistent base class. The cache hooks at the end of the class let that base serialize,
 * rebuild or empty the container. The container pairs a vector, which fixes the order, with a hash
 * index of positions, and both must change together.
 */
#pragma once
// A saved dictionary of records by text key, stored as {"key":{...},...}.
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/persistence/IDBSerializer.h"
#include "game/persistence/IDictCollection.h"
#include "game/persistence/PersistentCollection.h"
#include "game/persistence/RecordCodec.h"

namespace Modules::Database {

// Keys in insertion order, with an index for lookups.
template <class T>
class OrderedRecords {
public:
    // The pointer leads into the vector, so adding a key, erasing or clearing can leave it
    // dangling.
    const T* Find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &items_[it->second].second;
    }
    void Set(const std::string& key, T value) {
        auto it = index_.find(key);
        // A known key keeps its place in the order; only its value is replaced.
        if (it != index_.end()) {
            items_[it->second].second = std::move(value);
            return;
        }
        // The size before the append is the position the new item will take, so the index entry is
        // made first.
        index_.emplace(key, items_.size());
        items_.emplace_back(key, std::move(value));
    }
    void Erase(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return;
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
        // Erasing shifts later items down, so the positions are rebuilt: removing a from a, b, c
        // moves b to 0 and c to 1.
        index_.clear();
        for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    }
    void Clear() {
        items_.clear();
        index_.clear();
    }
    size_t Size() const { return items_.size(); }
    const std::vector<std::pair<std::string, T>>& Items() const { return items_; }

private:
    std::vector<std::pair<std::string, T>> items_;
    std::unordered_map<std::string, size_t> index_;
};

template <class T, class E = Storage::PLAYER_PREFS>
class BaseDictCollection : public PersistentCollection,
                           public IDictCollection<T>,
                           public IDBSerializer<OrderedRecords<T>> {
public:
    using Container = OrderedRecords<T>;

    // The reference points into the cache and is good only until the records next change;
    // GetIfContains returns a copy instead.
    const T& Get(const std::string& key) override {
        const T* found = cacheSpace.Find(key);
        if (found == nullptr) {
            throw engine::KeyNotFoundException("The given key '" + key + "' was not present in the dictionary.");
        }
        return *found;
    }
    std::vector<T> GetAll() override {
        std::vector<T> all;
        all.reserve(cacheSpace.Size());
        for (const auto& item : cacheSpace.Items()) all.push_back(item.second);
        return all;
    }
    std::vector<std::string> GetAllKeys() {
        std::vector<std::string> keys;
        keys.reserve(cacheSpace.Size());
        for (const auto& item : cacheSpace.Items()) keys.push_back(item.first);
        return keys;
    }
    T GetIfContains(const std::string& key, const T& returnOnDefault) override {
        const T* found = cacheSpace.Find(key);
        return found == nullptr ? returnOnDefault : *found;
    }
    bool Contains(const std::string& key) override { return cacheSpace.Find(key) != nullptr; }
    int Count() const { return static_cast<int>(cacheSpace.Size()); }

    void Set(const std::string& key, const T& model) override {
        Mutate([&] { cacheSpace.Set(key, model); });
    }
    void SetAndSave(const std::string& key, const T& model) {
        Set(key, model);
        Save();
    }
    void Remove(const std::string& key) override {
        Mutate([&] { cacheSpace.Erase(key); });
    }
    void ClearAll() override {
        Mutate([&] { cacheSpace.Clear(); });
    }
    void Save() override { SavePersistent(); }

    std::optional<std::string> Serialize(const Container& raw) override {
        // The ordered JSON type keeps insertion order where the plain one sorts its keys, so the
        // order survives a save and load.
        nlohmann::ordered_json object = nlohmann::ordered_json::object();
        for (const auto& [key, record] : raw.Items()) object[key] = nlohmann::ordered_json(RecordCodec::ToJson(record));
        return RecordCodec::Dump(object);
    }
    // Missing text gives an empty container. Malformed text raises the JSON library's own parse
    // error, while valid JSON of another kind, such as [1,2], raises FormatException.
    Container Deserialize(const std::optional<std::string>& raw) override {
        Container result;
        if (!raw) return result;
        nlohmann::ordered_json object = nlohmann::ordered_json::parse(*raw);
        if (!object.is_object()) throw engine::FormatException("The saved dictionary is not a JSON object");
        for (const auto& [key, value] : object.items()) {
            result.Set(key, RecordCodec::FromJson<T>(nlohmann::json(value)));
        }
        return result;
    }

protected:
    explicit BaseDictCollection(std::string storageName) : PersistentCollection(std::move(storageName), IsFileKind<E>) {
        lastCacheTime = -1;
        // Runs in the constructor body because cacheSpace is built by then; virtual calls made
        // from here reach this class's overrides, not those of a class derived from it.
        Sync();
    }

    std::optional<std::string> SerializeCache() override { return Serialize(cacheSpace); }
    // The assignment happens after parsing has succeeded, so a throw in Deserialize leaves the old
    // cache untouched.
    void DeserializeCache(const std::optional<std::string>& raw) override { cacheSpace = Deserialize(raw); }
    void ResetCache() override { cacheSpace.Clear(); }

    Container cacheSpace;
};

}  // namespace Modules::Database
