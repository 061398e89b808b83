/*
 * Opens an SDL output device whose callback pulls float samples from the mixer. Open records the
 * mixer and the format obtained before it starts playback, and the destructor undoes only what
 * Open set up.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

bool SdlAudioDevice::Open(AudioMixer& mixer) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no sound output (") + SDL_GetError() + ")");
            return false;
        }
        ownsSubsystem_ = true;
    }
    mixer_ = &mixer;
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // Only the rate may differ from the request; SDL converts the rest, so the callback can count
    // on floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Warning(std::string("Audio: cannot open the output device (") + SDL_GetError() + ")");
        if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ownsSubsystem_ = false;
        return false;
    }
    // The device opens paused, so rate and channels are in place before the callback first reads
    // them.
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // For example, 8192 bytes are 2048 floats, or 1024 stereo frames.
    const int frames = len / static_cast<int>(sizeof(float)) / self->channels_;
    self->mixer_->Mix(reinterpret_cast<float*>(stream), frames, self->channels_, self->rate_);
}

}  // namespace engine
