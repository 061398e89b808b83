#pragma once
// The sound output of headless runs and of machines without one: no sound, and playback moves
// on with the game clock, so sources finish as they would with a device.
#include "engine/audio/AudioDevice.h"

namespace engine {

class NullAudioDevice final : public AudioDevice {
public:
    bool isNull() const override { return true; }
    int sampleRate() const override { return 44100; }
    void Update(AudioMixer& mixer, float unscaledDeltaTime) override { mixer.Advance(unscaledDeltaTime); }
};

}  // namespace engine
