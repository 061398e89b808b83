#pragma once
// A request's operation: the route below the server and the method.
#include <string>

#include "game/network/Method.h"

namespace Modules::Network {

class RequestOperation {
public:
    virtual ~RequestOperation() = default;
    // Appended directly to the server name, so it begins with a slash.
    virtual std::string Route() const = 0;
    virtual Network::Method Method() const = 0;
    // JSON text of the operation's public members.
    virtual std::string ToJson() const { return "{}"; }
};

}  // namespace Modules::Network
