#pragma once
// What a failed backend request reports to its caller.
#include <cstdint>
#include <string>

namespace Modules::Network {

enum class ErrorState { Unknown = 0, Error = 1, Aborted = 2, ConnectionTimedOut = 3, TimedOut = 4 };

const char* ToString(ErrorState state);

struct NetworkError {
    ErrorState state = ErrorState::Unknown;
    std::int32_t code = 0;  // HTTP status, 0 when no answer arrived
    std::string message;

    NetworkError() = default;
    NetworkError(ErrorState state, std::int32_t code, std::string message)
        : state(state), code(code), message(std::move(message)) {}

    std::string ToString() const;
};

}  // namespace Modules::Network
