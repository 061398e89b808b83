#pragma once
// The seam between the mixer and the platform's sound output. The SDL device plays the mix on
// its own thread; the null device advances playback on the game clock. An Android port adds a
// device here.
#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool isNull() const = 0;
    virtual int sampleRate() const = 0;
    // Called once per frame with the frame's unscaled time.
    virtual void Update(AudioMixer& mixer, float unscaledDeltaTime) = 0;
};

class NullAudioDevice final : public AudioDevice {
public:
    bool isNull() const override { return true; }
    int sampleRate() const override { return 44100; }
    void Update(AudioMixer& mixer, float unscaledDeltaTime) override { mixer.Advance(unscaledDeltaTime); }
};

}  // namespace engine
