#pragma once
// What the player hears and feels of a game event: its sound through the sound manager and,
// where the player keeps vibration on and the device can, a short buzz.
#include <cstdint>
#include <string>

#include "game/ui/SoundManager.h"

namespace Runtime::Feedback {

void Play(Effects effect);
// The sound, then a buzz of `milliseconds`.
void Play(Effects effect, std::int64_t milliseconds);
void Buzz(std::int64_t milliseconds);
// An action that cannot be done: the refusal sound and a toast that says why.
void Deny(const std::string& why);
// A toast at the top of the screen.
void Say(const std::string& text);

}  // namespace Runtime::Feedback
