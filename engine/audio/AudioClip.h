#pragma once
// Decoded sound: float samples, interleaved, at the clip's own rate. WAV files of any PCM
// layout SDL reads are accepted; the mixer resamples to the device.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
public:
    AudioClip(std::string name, int frequency, int channels, std::vector<float> samples);

    // Returns null and logs an error naming the file when it cannot be read or decoded.
    // The clip's name defaults to the path.
    static std::shared_ptr<AudioClip> LoadWavFile(const std::string& path, const std::string& name = {});
    static std::shared_ptr<AudioClip> LoadWavBytes(const std::vector<uint8_t>& bytes, const std::string& name);

    const std::string& name() const { return name_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one value per channel each).
    int samples() const { return static_cast<int>(data_.size() / static_cast<std::size_t>(channels_)); }
    float length() const {
        return frequency_ > 0 ? static_cast<float>(samples()) / static_cast<float>(frequency_) : 0.0f;
    }
    const std::vector<float>& data() const { return data_; }

private:
    std::string name_;
    int frequency_ = 0;
    int channels_ = 1;
    std::vector<float> data_;
};

}  // namespace engine
