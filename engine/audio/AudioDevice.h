#pragma once
// The seam between the mixer and the platform's sound output. The SDL device (audio/sdl) plays
// the mix on its own thread; the null device (audio/null) advances playback on the game clock. A
// port adds a device in a folder of its own.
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

}  // namespace engine
