#pragma once
// Owns the mixer and the output device. The frame's audio phase calls Update with the unscaled
// frame time; AudioSources talk to the mixer.
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSystem {
public:
    // `null` picks the null device; otherwise SDL, falling back to null when no output exists.
    static void Initialize(bool null);
    static void Shutdown();
    static void Update(float unscaledDeltaTime);
    static AudioMixer& mixer();
    // The device in use; a null device until Initialize picks another.
    static AudioDevice& device();
};

}  // namespace engine
