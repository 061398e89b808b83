#include "game/ui/Feedback.h"

#include "game/persistence/CommonDataCollection.h"
#include "game/ui/Vibration.h"

namespace Runtime::Feedback {

void Play(Effects effect) { SoundManager::Instance()->PlayEffect(effect); }

void Play(Effects effect, std::int64_t milliseconds) {
    Play(effect);
    Buzz(milliseconds);
}

void Buzz(std::int64_t milliseconds) {
    if (Data::DBCollection::CommonDataCollection::VibrationOn()) Vibration::Vibrate(milliseconds);
}

}  // namespace Runtime::Feedback
