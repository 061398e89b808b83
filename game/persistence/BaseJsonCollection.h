#pragma once
// A saved dictionary of loose values (booleans, integers, texts), stored as
// {"GameLv":3,"MusicOn":true,"Coins":"0"}. Values read back through the stored-value
// conversion, so a JSON integer (64-bit) asked for as an int32_t narrows and a text asked for
// as a number is parsed.
#include <optional>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/core/TypeConverter.h"
#include "game/persistence/IDBSerializer.h"
#include "game/persistence/IJsonCollection.h"
#include "game/persistence/PersistentCollection.h"
#include "game/persistence/RecordCodec.h"

namespace Modules::Database {

template <class E = Storage::PLAYER_PREFS>
class BaseJsonCollection : public PersistentCollection,
                           public IJsonCollection,
                           public IDBSerializer<nlohmann::ordered_json> {
public:
    using Container = nlohmann::ordered_json;

    // The plain collection, stored under the base's own name.
    BaseJsonCollection() : BaseJsonCollection("BaseJsonCollection`1") {}

    // `key`'s value converted to V, or `returnOnDefault` when absent. Does not synchronise.
    template <class V>
    V GetValue(const std::string& key, const V& returnOnDefault) {
        auto it = cacheSpace.find(key);
        if (it == cacheSpace.end()) return returnOnDefault;
        nlohmann::json value(*it);
        if constexpr (ListsFields<V>)
            return RecordCodec::FromJson<V>(value);
        else
            return Modules::Converters::TypeConverter::DOConvert<V>(value);
    }

    // Stores the value as it is: booleans as booleans, integers as integers, texts as texts.
    template <class V>
    void SetValue(const std::string& key, const V& value) {
        Mutate([&] { cacheSpace[key] = ToStored(value); });
    }

    template <class V>
    V GetValueCustomFromStr(const std::string& key, const V& returnOnDefault) {
        auto it = cacheSpace.find(key);
        if (it == cacheSpace.end()) return returnOnDefault;
        nlohmann::json value(*it);
        if (value.is_string()) value = nlohmann::json::parse(value.get_ref<const std::string&>());
        return RecordCodec::FromJson<V>(value);
    }

    template <class V>
    void SetValueCustomAsStr(const std::string& key, const V& value) {
        Mutate([&] { cacheSpace[key] = RecordCodec::Dump(RecordCodec::ToJson(value)); });
    }

    bool Contains(const std::string& key) const { return cacheSpace.contains(key); }
    int Count() const { return static_cast<int>(cacheSpace.size()); }

    // Removes every value.
    void Remove() override {
        Mutate([&] { cacheSpace = Container::object(); });
    }
    void Save() override { SavePersistent(); }

    std::optional<std::string> Serialize(const Container& raw) override { return RecordCodec::Dump(raw); }
    Container Deserialize(const std::optional<std::string>& raw) override {
        if (!raw) return Container::object();
        Container parsed = Container::parse(*raw);
        if (!parsed.is_object()) throw engine::FormatException("The saved values are not a JSON object");
        return parsed;
    }

protected:
    explicit BaseJsonCollection(std::string storageName) : PersistentCollection(std::move(storageName), IsFileKind<E>) {
        lastCacheTime = -1;
        Sync();
    }

    std::optional<std::string> SerializeCache() override { return Serialize(cacheSpace); }
    void DeserializeCache(const std::optional<std::string>& raw) override { cacheSpace = Deserialize(raw); }
    void ResetCache() override { cacheSpace = Container::object(); }

    Container cacheSpace = Container::object();

private:
    template <class V>
    static Container ToStored(const V& value) {
        if constexpr (std::is_same_v<V, bool> || std::is_integral_v<V>) {
            return Container(value);
        } else if constexpr (std::is_floating_point_v<V>) {
            return Container(RecordCodec::ToJson(value));
        } else if constexpr (std::is_same_v<V, std::optional<std::string>>) {
            return value ? Container(*value) : Container(nullptr);
        } else if constexpr (std::is_convertible_v<const V&, std::string>) {
            return Container(std::string(value));
        } else if constexpr (std::is_same_v<V, Modules::Patterns::BigNumber>) {
            return Container(value.ToString());
        } else {
            return Container(RecordCodec::ToJson(value));
        }
    }
};

}  // namespace Modules::Database
