#pragma once
// Mixes the playing voices into a float stream. The SDL device pulls from it on its own
// thread; the null device only advances it on the game clock. Voices are the playback slots
// of AudioSources; every call is safe from any thread.
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/audio/AudioClip.h"

namespace engine {

class AudioMixer {
public:
    using VoiceId = int;

    VoiceId CreateVoice();
    void DestroyVoice(VoiceId voice);

    void Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop);
    void Stop(VoiceId voice);
    void SetVolume(VoiceId voice, float volume);
    void SetLoop(VoiceId voice, bool loop);
    bool IsPlaying(VoiceId voice) const;
    // Playback position in seconds of the clip.
    float Time(VoiceId voice) const;
    int playingCount() const;

    // Adds the voices into `out` (interleaved, `channels` per frame, at `rate` Hz) and
    // advances them; `out` is cleared first.
    void Mix(float* out, int frames, int channels, int rate);
    // Advances the voices by `seconds` without producing sound (headless runs).
    void Advance(double seconds);

    float masterVolume = 1.0f;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        double position = 0;  // in clip frames
        float volume = 1;
        bool loop = false;
        bool playing = false;
    };
    void AdvanceVoice(Voice& v, double frames);

    mutable std::mutex mutex_;
    VoiceId next_ = 1;
    std::unordered_map<VoiceId, Voice> voices_;
};

}  // namespace engine
