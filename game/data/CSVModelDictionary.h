#pragma once
// Models of one table by id. Iteration follows the table: an id keeps the place of its first
// row, and a later row with the same id replaces the model in that place.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Data::AutoCSV {

template <class TModel>
class CSVModelDictionary {
public:
    using Entry = std::pair<int32_t, TModel>;

    // Adds the model, or replaces the one already under that id.
    void Set(int32_t id, TModel model) {
        auto it = index.find(id);
        if (it != index.end()) {
            entries[it->second].second = std::move(model);
            return;
        }
        index.emplace(id, entries.size());
        entries.emplace_back(id, std::move(model));
    }

    bool Contains(int32_t id) const { return index.count(id) != 0; }

    // The model of `id`, or none.
    const TModel* Find(int32_t id) const {
        auto it = index.find(id);
        return it == index.end() ? nullptr : &entries[it->second].second;
    }

    // The model of `id`; an id the table lacks is a missing-key error naming the table.
    const TModel& at(int32_t id) const {
        const TModel* model = Find(id);
        if (model == nullptr) {
            throw engine::KeyNotFoundException("The given key '" + std::to_string(id) +
                                               "' was not present in the dictionary" +
                                               (Source.empty() ? std::string() : " of " + Source) + ".");
        }
        return *model;
    }
    const TModel& operator[](int32_t id) const { return at(id); }

    std::vector<int32_t> Keys() const {
        std::vector<int32_t> keys;
        keys.reserve(entries.size());
        for (const auto& entry : entries) keys.push_back(entry.first);
        return keys;
    }

    std::size_t size() const { return entries.size(); }
    std::size_t Count() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    auto begin() const { return entries.begin(); }
    auto end() const { return entries.end(); }

    // The table the models came from, for error messages.
    std::string Source;

private:
    std::vector<Entry> entries;
    std::unordered_map<int32_t, std::size_t> index;
};

}  // namespace Data::AutoCSV
