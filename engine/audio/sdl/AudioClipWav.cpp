// AudioClip's WAV reader: SDL decodes and converts the samples to 32-bit floats.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

// Lets SDL parse the WAV into its own buffer, converts a copy of that to floats in place and
// builds the clip from the result. Failures log the name and return null.
std::shared_ptr<AudioClip> AudioClip::LoadWavBytes(const std::vector<uint8_t>& bytes, const std::string& name) {
    if (bytes.empty()) {
        Log::Error("AudioClip: " + name + " is empty");
        return nullptr;
    }
    // SDL's WAV reader needs no initialised subsystem, so headless runs decode the same way.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec form{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close rw itself, even when loading fails.
    if (!rw || !SDL_LoadWAV_RW(rw, 1, &form, &buffer, &length)) {
        Log::Error("AudioClip: " + name + " is not a readable WAV file (" + SDL_GetError() + ")");
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // Channels and rate are the same on both sides, so only the sample format changes.
    if (SDL_BuildAudioCVT(&cvt, form.format, form.channels, form.freq, AUDIO_F32SYS, form.channels, form.freq) < 0) {
        SDL_FreeWAV(buffer);
        Log::Error("AudioClip: " + name + " has an unsupported sample format");
        return nullptr;
    }
    // The conversion grows the data in place, so the buffer needs its full room up front: 1000
    // bytes of 16-bit sound hold 500 samples, which take 2000 bytes as floats.
    std::vector<uint8_t> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        Log::Error("AudioClip: " + name + " could not be converted");
        return nullptr;
    }
    // len_cvt is filled in by the conversion; data that is already float keeps its length.
    const std::size_t outBytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : length;
    std::vector<float> samples(outBytes / sizeof(float));
    std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return std::make_shared<AudioClip>(name, form.freq, form.channels, std::move(samples));
}

}  // namespace engine
