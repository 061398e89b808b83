#pragma once
// Loose values by key. GetValue/SetValue are templates on the concrete base (a virtual
// function cannot be a template); this interface carries the rest.
namespace Modules::Database {

class IJsonCollection {
public:
    virtual ~IJsonCollection() = default;
    virtual void Remove() = 0;
    virtual void Save() = 0;
};

}  // namespace Modules::Database
