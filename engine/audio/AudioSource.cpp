/*
 * Connects a component to the mixer: clip and settings live in the component, while position and
 * playing state live in a mixer voice named by id. Each source owns one main voice for its whole
 * life and adds a second for one-shots on first use. Enabling may start the main voice, and
 * disabling stops both.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <filesystem>

#include "engine/assets/Reflection.h"
#include "engine/audio/AudioSystem.h"

ENGINE_REGISTER_COMPONENT(engine::AudioSource)

namespace engine {

namespace {
// Resources::Load<AudioClip>("Audio/hit") reads Audio/hit.wav.
const bool clipLoader = [] {
    Resources::RegisterLoader<AudioClip>([](const std::string& path) -> std::shared_ptr<AudioClip> {
        auto file = Resources::FindFile(path, {".wav"});
        if (!file) return nullptr;
        auto clip = AudioClip::LoadWavFile(*file, std::filesystem::path(path).filename().string());
        // A loader's null means that the resource is absent, so a file that exists but cannot be
        // decoded has to throw.
        if (!clip) throw FormatException(*file + ": not a readable WAV file");
        return clip;
    });
    return true;
}();
}  // namespace

AudioSource::AudioSource() : voice_(AudioSystem::mixer().CreateVoice()) {}

AudioSource::~AudioSource() {
    AudioSystem::mixer().DestroyVoice(voice_);
    if (oneShotVoice_) AudioSystem::mixer().DestroyVoice(oneShotVoice_);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Setting the same clip again does not interrupt it.
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    AudioSystem::mixer().SetVolume(voice_, volume_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    AudioSystem::mixer().SetLoop(voice_, loop);
}

bool AudioSource::isPlaying() const { return AudioSystem::mixer().IsPlaying(voice_); }

float AudioSource::time() const { return AudioSystem::mixer().Time(voice_); }

void AudioSource::Play() {
    if (!clip_ || !isActiveAndEnabled()) return;
    // Volume and loop go along because the mixer overwrites the voice's values on every start.
    AudioSystem::mixer().Play(voice_, clip_, volume_, loop_);
}

void AudioSource::Stop() { AudioSystem::mixer().Stop(voice_); }

// There is one side voice, so a new one-shot cuts off the previous one. Its volume is fixed at the
// start: 0.5 scaled by 0.5 plays at 0.25, and a later SetVolume does not reach it.
void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    if (!oneShotVoice_) oneShotVoice_ = AudioSystem::mixer().CreateVoice();
    AudioSystem::mixer().Play(oneShotVoice_, std::move(clip), volume_ * volumeScale, false);
}

// Runs on every enabling, so a source switched off and on starts its clip from the beginning.
void AudioSource::OnEnable() {
    if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
    Stop();
    if (oneShotVoice_) AudioSystem::mixer().Stop(oneShotVoice_);
}

}  // namespace engine
