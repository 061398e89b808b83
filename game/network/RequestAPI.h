/*
 * Bundles one operation, its input and its output into a single object whose part types are fixed
 * at compile time.
 */
#pragma once
// The three parts of a typed request.
#include <type_traits>

#include "game/network/RequestInput.h"
#include "game/network/RequestOperation.h"
#include "game/network/RequestOutput.h"

namespace Modules::Network {

template <class Operation, class Input, class Output>
class RequestAPI {
    // Wrong part types stop the build with a clear message when the template is instantiated.
    static_assert(std::is_base_of_v<RequestOperation, Operation>, "Operation must derive from RequestOperation");
    static_assert(std::is_base_of_v<RequestInput, Input>, "Input must derive from RequestInput");
    static_assert(std::is_base_of_v<RequestOutput, Output>, "Output must derive from RequestOutput");

public:
    Operation operation{};
    Input input{};
    Output output{};
};

}  // namespace Modules::Network
