#pragma once
#include <cstdint>

#include "engine/audio/AudioDevice.h"

namespace engine {

// Opens the default SDL output (float stereo, 44.1 kHz asked; SDL may give another rate).
class SdlAudioDevice final : public AudioDevice {
public:
    // Returns false (and leaves nothing open) when no output device can be had.
    bool Open(AudioMixer& mixer);
    ~SdlAudioDevice() override;

    bool isNull() const override { return false; }
    int sampleRate() const override { return rate_; }
    void Update(AudioMixer&, float) override {}

private:
    static void Callback(void* user, uint8_t* stream, int len);
    uint32_t device_ = 0;
    int rate_ = 44100;
    int channels_ = 2;
    AudioMixer* mixer_ = nullptr;
    bool ownsSubsystem_ = false;
};

}  // namespace engine
