#include "engine/audio/AudioSystem.h"

#include "engine/audio/null/NullAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
// Outlives Reset, and the process's context is never torn down: assets cached elsewhere may
// still release handles at exit.
struct State {
    static constexpr Lifetime lifetime = Lifetime::Process;
    AudioMixer mixer;
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
};
State& S() { return Context().Get<State>(); }
}  // namespace

void AudioSystem::Initialize(bool null) {
    State& s = S();
    s.device.reset();
    if (!null) {
        if (auto output = AudioDevice::OpenOutput(s.mixer)) {
            s.device = std::move(output);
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
