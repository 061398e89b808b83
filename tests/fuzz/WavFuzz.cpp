// The WAV reader over any bytes: a clip of whole frames, or no clip and an error line.
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    auto clip = engine::AudioClip::LoadWavBytes(bytes, "Audio/Fuzz");
    if (clip) fuzz::Check(clip->frequency() > 0 && clip->channels() > 0, "a clip has a rate and channels");
    return 0;
}
