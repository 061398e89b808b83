#pragma once
// The seam between the mixer and the platform's sound output. The SDL device (audio/sdl) plays
// the mix on its own thread; the null device (audio/null) advances playback on the game clock. A
// port adds a device in a folder of its own.
#include <memory>

#include "engine/audio/AudioMixer.h"

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual bool isNull() const = 0;
    virtual int sampleRate() const = 0;
    // Called once per frame with the frame's unscaled time.
    virtual void Update(AudioMixer& mixer, float unscaledDeltaTime) = 0;

    // The platform's sound output playing `mixer`, or null (with a warning logged) when the
    // machine has none. The audio backend the platform builds defines it (audio/sdl on the
    // desktop).
    static std::unique_ptr<AudioDevice> OpenOutput(AudioMixer& mixer);
};

}  // namespace engine
