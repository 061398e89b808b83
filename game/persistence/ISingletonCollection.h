/*
 * Sets the operations of a store for one value, where Get can return none and GetIfContains takes
 * a fallback.
 */
#pragma once
#include <optional>

namespace Modules::Database {

template <class T>
class ISingletonCollection {
public:
    virtual ~ISingletonCollection() = default;
    virtual std::optional<T> Get() = 0;
    virtual T GetIfContains(const T& returnOnDefault) = 0;
    virtual void Set(const T& model) = 0;
    virtual void Remove() = 0;
    virtual void Save() = 0;
};

}  // namespace Modules::Database
