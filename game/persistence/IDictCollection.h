/*
 * Sets the operations of a collection of models addressed by text key. Get hands out a reference,
 * while GetAll and GetIfContains return values of their own, the latter taking a fallback.
 */
#pragma once
#include <string>
#include <vector>

namespace Modules::Database {

template <class T>
class IDictCollection {
public:
    virtual ~IDictCollection() = default;
    virtual const T& Get(const std::string& key) = 0;
    virtual std::vector<T> GetAll() = 0;
    virtual T GetIfContains(const std::string& key, const T& returnOnDefault) = 0;
    virtual bool Contains(const std::string& key) = 0;
    virtual void Set(const std::string& key, const T& model) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual void ClearAll() = 0;
    virtual void Save() = 0;
};

}  // namespace Modules::Database
