/*
 * Keeps a table of voices and turns the playing ones into sound or into mere progress. Game code
 * changes voices by id while Mix may run on an audio thread, so one mutex guards the table, and
 * AdvanceVoice relies on its caller holding it. Positions are counted in frames of the clip, as
 * doubles, so that clips of any rate can be stepped in fractions. Mix and Advance both move
 * playback on, so one mixer should be driven by one of them at a time.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixer::VoiceId AudioMixer::CreateVoice() {
    std::lock_guard lock(mutex_);
    // Ids start at 1, which leaves 0 free to mean no voice, as AudioSource uses it.
    VoiceId id = next_++;
    voices_[id] = Voice{};
    return id;
}

void AudioMixer::DestroyVoice(VoiceId voice) {
    std::lock_guard lock(mutex_);
    voices_.erase(voice);
}

void AudioMixer::Play(VoiceId voice, std::shared_ptr<const AudioClip> clip, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    Voice& v = it->second;
    // The voice shares ownership, so the clip outlives its source's interest in it while the mixer
    // reads it.
    v.clip = std::move(clip);
    v.position = 0;
    v.volume = volume;
    v.loop = loop;
    // A voice plays only with a clip of at least one frame. Mix and Advance depend on this when
    // they dereference the clip and take remainders by its length.
    v.playing = v.clip && v.clip->samples() > 0;
}

void AudioMixer::Stop(VoiceId voice) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.playing = false;
    it->second.position = 0;
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.volume = volume;
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.loop = loop;
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    return it != voices_.end() && it->second.playing;
}

float AudioMixer::Time(VoiceId voice) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(voice);
    if (it == voices_.end() || !it->second.clip || it->second.clip->frequency() <= 0) return 0;
    // Frame 22050 of a 44100 Hz clip is 0.5 seconds.
    return static_cast<float>(it->second.position / it->second.clip->frequency());
}

int AudioMixer::playingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [](const auto& kv) { return kv.second.playing; }));
}

// With 100 frames, position 90 and a step of 30, a looping voice lands on 20, while any other
// stops and returns to 0.
void AudioMixer::AdvanceVoice(Voice& v, double frames) {
    const double length = v.clip->samples();
    v.position += frames;
    if (v.position >= length) {
        if (v.loop && length > 0) {
            v.position = std::fmod(v.position, length);
        } else {
            v.playing = false;
            v.position = 0;
        }
    }
}

void AudioMixer::Advance(double seconds) {
    if (seconds <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_)
        if (v.playing) AdvanceVoice(v, seconds * v.clip->frequency());
}

void AudioMixer::Mix(float* out, int frames, int channels, int rate) {
    // Cleared before the rate check, so an unusable rate yields silence instead of leftover data.
    std::fill(out, out + static_cast<std::size_t>(frames) * channels, 0.0f);
    if (rate <= 0 || channels <= 0) return;
    std::lock_guard lock(mutex_);
    for (auto& [id, v] : voices_) {
        if (!v.playing) continue;
        const AudioClip& clip = *v.clip;
        const std::vector<float>& data = clip.data();
        const int cc = clip.channels();
        const int length = clip.samples();
        // Clip frames per output frame: a 22050 Hz clip on a 44100 Hz device moves 0.5 each time,
        // so playback keeps its speed and pitch.
        const double step = static_cast<double>(clip.frequency()) / rate;
        const float gain = v.volume * masterVolume;
        double pos = v.position;
        for (int f = 0; f < frames; ++f) {
            // The remainder, rather than one subtraction, also covers a step longer than the whole
            // clip.
            if (pos >= length) {
                if (!v.loop) {
                    v.playing = false;
                    break;
                }
                pos = std::fmod(pos, static_cast<double>(length));
            }
            // Linear interpolation between neighbouring frames; the loop wraps to its start.
            const int i0 = static_cast<int>(pos);
            int i1 = i0 + 1;
            // The last frame of a clip that does not loop blends with itself, which avoids reading
            // past the data.
            if (i1 >= length) i1 = v.loop ? 0 : i0;
            // At position 10.25 the weight is 0.25, so samples 0.4 and 0.8 give 0.5.
            const float t = static_cast<float>(pos - i0);
            for (int c = 0; c < channels; ++c) {
                // Output channels beyond the clip's repeat its last one, so mono is heard on both
                // sides of a stereo output. A stereo clip on a mono output gives only its first
                // channel.
                const int sc = std::min(c, cc - 1);
                const float a = data[static_cast<std::size_t>(i0) * cc + sc];
                const float b = data[static_cast<std::size_t>(i1) * cc + sc];
                out[static_cast<std::size_t>(f) * channels + c] += (a + (b - a) * t) * gain;
            }
            pos += step;
        }
        if (v.playing) v.position = pos >= length && v.loop ? std::fmod(pos, static_cast<double>(length)) : pos;
        // Reached when the clip ends exactly with this buffer; stopping now lets IsPlaying turn
        // false without waiting for another call.
        if (v.playing && v.position >= length) {
            v.playing = false;
        }
        if (!v.playing) v.position = 0;
    }
    // Voices add up, so 0.8 and 0.7 would reach 1.5; the limit is applied after the sum.
    for (std::size_t i = 0; i < static_cast<std::size_t>(frames) * channels; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

}  // namespace engine
