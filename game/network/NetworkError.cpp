/*
 * Gives request states and errors a readable text for messages.
 */
#include "game/network/NetworkError.h"

namespace Modules::Network {

const char* ToString(ErrorState state) {
    switch (state) {
        case ErrorState::Unknown:
            return "Unknown";
        case ErrorState::Error:
            return "Error";
        case ErrorState::Aborted:
            return "Aborted";
        case ErrorState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case ErrorState::TimedOut:
            return "TimedOut";
    }
    // Reached when an integer outside the listed values was cast to ErrorState.
    return "Unknown";
}

std::string NetworkError::ToString() const {
    // The qualifier is needed: inside the member, plain ToString would find the member itself.
    return std::string("Request state :") + Network::ToString(state) + "\n Return code:" + std::to_string(code) +
           "\n message:" + message;
}

}  // namespace Modules::Network
