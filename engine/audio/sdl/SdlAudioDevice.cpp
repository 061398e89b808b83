#include "engine/audio/sdl/SdlAudioDevice.h"

#include <SDL.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

#if defined(__EMSCRIPTEN__)
// The browser plays through Web Audio: there is no ALSA to quieten.
void QuietenSoundLibraries() {}
void ReleaseSoundLibraries() {}
#else
// ALSA prints a line to stderr for every device it probes and cannot open; the game reports a
// missing sound device once, in its own words, below. SDL loads ALSA itself, so the library is
// looked up the same way, only to replace its error printer.
extern "C" void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void* alsa = nullptr;

void QuietenSoundLibraries() {
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (!alsa) alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&IgnoreAlsaError);
}

// Once SDL's audio is down, the library may go as it would have without us.
void ReleaseSoundLibraries() {
    if (alsa) dlclose(alsa);
    alsa = nullptr;
}
#endif

}  // namespace

bool SdlAudioDevice::Open(AudioMixer& mixer) {
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        QuietenSoundLibraries();
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("Audio: no sound device, the game runs without sound (") + SDL_GetError() + ")");
            ReleaseSoundLibraries();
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
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (device_ == 0) {
        Log::Warning(std::string("Audio: no sound device, the game runs without sound (") + SDL_GetError() + ")");
        if (ownsSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            ReleaseSoundLibraries();
        }
        ownsSubsystem_ = false;
        return false;
    }
    rate_ = have.freq;
    channels_ = have.channels;
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (ownsSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ReleaseSoundLibraries();
    }
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const int frames = len / static_cast<int>(sizeof(float)) / self->channels_;
    self->mixer_->Mix(reinterpret_cast<float*>(stream), frames, self->channels_, self->rate_);
}

}  // namespace engine
