#pragma once
// A queue that refuses duplicates. Fifo takes from the oldest end; otherwise it behaves as a
// stack and takes from the newest end. Elements are compared with the type's own equality, so
// queue shared pointers when object identity is what counts.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Exceptions.h"

namespace Modules::Patterns {

template <class T, class Hash = std::hash<T>, class Equal = std::equal_to<T>>
class UniqueQueue {
public:
    explicit UniqueQueue(bool fifo) : mFifo(fifo) {}

    int Count() const { return static_cast<int>(mSet.size()); }
    bool IsFifo() const { return mFifo; }

    bool Add(const T& item) {
        if (!mSet.insert(item).second) return false;
        mQueue.push_back(item);
        return true;
    }

    // All or nothing: false, with no change, when any item is already queued. Repeats among the
    // items themselves are taken once, so the set and the order never disagree.
    template <class Range>
    bool UnionWith(const Range& items) {
        for (const auto& item : items) {
            if (mSet.count(item) != 0) return false;
        }
        for (const auto& item : items) {
            if (mSet.insert(item).second) mQueue.push_back(item);
        }
        return true;
    }
    bool UnionWith(std::initializer_list<T> items) { return UnionWith<std::initializer_list<T>>(items); }

    bool Remove(const T& item) {
        if (mSet.erase(item) == 0) return false;
        Equal eq;
        auto it = std::find_if(mQueue.begin(), mQueue.end(), [&](const T& e) { return eq(e, item); });
        if (it != mQueue.end()) mQueue.erase(it);
        return true;
    }

    bool Contains(const T& item) const { return mSet.count(item) != 0; }

    // Element i in insertion order; none past the end.
    std::optional<T> GetAt(int index) const {
        if (index < 0) {
            throw engine::ArgumentOutOfRangeException(
                "Index was out of range. Must be non-negative and less than the size of the "
                "collection. (Parameter 'index', actual value " +
                std::to_string(index) + ")");
        }
        if (index >= Count()) return std::nullopt;
        return mQueue[static_cast<std::size_t>(index)];
    }

    void RemoveAt(int index) {
        if (index < 0 || index >= Count()) return;
        auto it = mQueue.begin() + index;
        mSet.erase(*it);
        mQueue.erase(it);
    }

    void Enqueue(const T& item) { Add(item); }

    T Dequeue() {
        RequireNotEmpty();
        auto it = mFifo ? mQueue.begin() : mQueue.end() - 1;
        T item = *it;
        mQueue.erase(it);
        mSet.erase(item);
        return item;
    }

    T Peek() const {
        RequireNotEmpty();
        return mFifo ? mQueue.front() : mQueue.back();
    }

    // Up to `limit` elements from the taking end, always in insertion order.
    std::vector<T> PeekX(int limit) const {
        std::size_t n = std::min(mQueue.size(), static_cast<std::size_t>(std::max(limit, 0)));
        if (mFifo) return std::vector<T>(mQueue.begin(), mQueue.begin() + n);
        return std::vector<T>(mQueue.end() - n, mQueue.end());
    }

    // Copy in taking order: oldest first when fifo, newest first otherwise.
    std::vector<T> ToList() const {
        if (mFifo) return mQueue;
        return std::vector<T>(mQueue.rbegin(), mQueue.rend());
    }
    std::vector<T> ToArray() const { return ToList(); }

    void Clear() {
        mSet.clear();
        mQueue.clear();
    }

private:
    void RequireNotEmpty() const {
        if (mQueue.empty()) throw engine::InvalidOperationException("Sequence contains no elements");
    }

    std::unordered_set<T, Hash, Equal> mSet;
    std::vector<T> mQueue;  // insertion order
    bool mFifo;
};

}  // namespace Modules::Patterns
