#pragma once
// Owns the mixer and the output device. The frame loop calls Update once per frame (in the
// render phase) with the unscaled frame time; AudioSources talk to the mixer.
#include <memory>

#include "engine/audio/AudioDevice.h"

namespace engine {

class AudioSystem {
public:
    // `null` picks the null device; otherwise SDL, falling back to null when no output exists.
    static void Initialize(bool null);
    // Adds the per-frame update to the frame loop (render phase); idempotent.
    static void Install();
    static void Shutdown();
    static void Update(float unscaledDeltaTime);
    static AudioMixer& mixer();
    // The device in use; a null device until Initialize picks another.
    static AudioDevice& device();
};

}  // namespace engine
