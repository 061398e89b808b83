#pragma once
// Plays one clip at a time through the mixer. Disabling the source stops it; `isPlaying`
// turns false when a clip that does not loop ends (on the sound device's clock, or the game
// clock in headless runs).
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/core/Behaviour.h"

namespace engine {

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip() const { return clip_; }
    // A new clip stops what plays.
    void SetClip(std::shared_ptr<AudioClip> clip);
    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool loop() const { return loop_; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool value) { playOnAwake_ = value; }

    bool isPlaying() const;
    // Seconds into the clip.
    float time() const;

    // Starts the clip from its beginning (again, if it plays). Nothing without a clip or while
    // the source is not active and enabled.
    void Play();
    void Stop();
    // Plays a clip once on the side without changing this source's clip.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    template <class V>
    void Reflect(V& v) {
        v("clip", clip_);
        v("volume", volume_);
        v("loop", loop_);
        v("playOnAwake", playOnAwake_);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = true;
    int voice_ = 0;
    int oneShotVoice_ = 0;
};

}  // namespace engine
