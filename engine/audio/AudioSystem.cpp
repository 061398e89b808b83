/*
 * Holds the one mixer and the output device that plays it. Initialize and Shutdown swap only the
 * device, so voices in the mixer outlive a change of output.
 */
#include "engine/audio/AudioSystem.h"

#include "engine/audio/null/NullAudioDevice.h"
#include "engine/audio/sdl/SdlAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct State {
    AudioMixer mixer;
    // Starting with a null device lets Update and device() work before Initialize.
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
};
// Never destroyed: assets cached in other statics may still release handles at exit.
State& S() {
    static State& s = *new State;
    return s;
}
}  // namespace

void AudioSystem::Initialize(bool null) {
    State& s = S();
    // The old device goes first, so that two never pull from the same mixer.
    s.device.reset();
    if (!null) {
        auto sdl = std::make_unique<SdlAudioDevice>();
        if (sdl->Open(s.mixer)) {
            s.device = std::move(sdl);
            return;
        }
    }
    s.device = std::make_unique<NullAudioDevice>();
}

void AudioSystem::Shutdown() {
    State& s = S();
    s.device = std::make_unique<NullAudioDevice>();
}

void AudioSystem::Update(float unscaledDeltaTime) { S().device->Update(S().mixer, unscaledDeltaTime); }

AudioMixer& AudioSystem::mixer() { return S().mixer; }

AudioDevice& AudioSystem::device() { return *S().device; }

}  // namespace engine
