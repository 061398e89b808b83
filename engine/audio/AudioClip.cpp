/*
 * Builds clips from decoded samples, and reads a WAV file whole before handing its bytes to
 * LoadWavBytes.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

// At least one channel is stored, since samples() divides by it.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> samples)
    : name_(std::move(name)), frequency_(frequency), channels_(std::max(1, channels)), data_(std::move(samples)) {}

std::shared_ptr<AudioClip> AudioClip::LoadWavFile(const std::string& path, const std::string& name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("AudioClip: cannot open " + path);
        return nullptr;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Decoding under the path makes errors name the file; a given name replaces it afterwards.
    auto clip = LoadWavBytes(bytes, path);
    if (clip && !name.empty()) clip->name_ = name;
    return clip;
}

}  // namespace engine
