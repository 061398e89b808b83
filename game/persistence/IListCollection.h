/*
 * Sets the operations of an ordered collection addressed by int position. Get hands out a
 * reference and GetAll a separate vector; RemoveAt takes a position, Remove a model.
 */
#pragma once
#include <vector>

namespace Modules::Database {

template <class T>
class IListCollection {
public:
    virtual ~IListCollection() = default;
    virtual const T& Get(int i) = 0;
    virtual std::vector<T> GetAll() = 0;
    virtual void Append(const T& model) = 0;
    virtual void Prepend(const T& model) = 0;
    virtual void Insert(int i, const T& model) = 0;
    virtual void RemoveAt(int i) = 0;
    virtual void Remove(const T& model) = 0;
    virtual void ClearAll() = 0;
    virtual void Save() = 0;
};

}  // namespace Modules::Database
