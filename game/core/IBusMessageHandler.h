#pragma once
// Handler of one bus message type: receives the message and the sender's name (empty when the
// publisher gives none, which is what every publisher in the game does).
#include <functional>
#include <string>

namespace Modules::Patterns {

template <class T>
using IBusMessageHandler = std::function<void(const T& message, const std::string& sender)>;

}  // namespace Modules::Patterns
