#pragma once
// A request's input; its JSON text is the POST body.
#include <string>

namespace Modules::Network {

class RequestInput {
public:
    virtual ~RequestInput() = default;
    virtual std::string ToJson() const { return "{}"; }
};

}  // namespace Modules::Network
