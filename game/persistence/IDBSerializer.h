#pragma once
#include <optional>
#include <string>

namespace Modules::Database {

// The JSON conversion of a collection's container; no text stands for "nothing to store".
template <class T>
class IDBSerializer {
public:
    virtual ~IDBSerializer() = default;
    virtual std::optional<std::string> Serialize(const T& raw) = 0;
    virtual T Deserialize(const std::optional<std::string>& raw) = 0;
};

}  // namespace Modules::Database
