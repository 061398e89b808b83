#pragma once
// A request's output; receives the response body.
#include <string>

namespace Modules::Network {

class RequestOutput {
public:
    virtual ~RequestOutput() = default;
    std::string output;
};

}  // namespace Modules::Network
