#pragma once
// The SDL rumble device: the first game controller with rumble, else the first haptic device
// with rumble support. Opens SDL's controller and haptic subsystems on first use, only in a run
// that has an SDL window.
#include <cstdint>

#include "engine/input/Haptics.h"

namespace engine {

class SdlHapticsDevice final : public HapticsDevice {
public:
    ~SdlHapticsDevice() override;
    bool available() override;
    bool Rumble(float strength, std::uint32_t milliseconds) override;
    void Stop() override;

private:
    // Opens what can rumble; false when nothing is attached.
    bool Attach();
    void Close();

    bool initialised_ = false;
    bool ownsSubsystems_ = false;
    void* controller_ = nullptr;  // SDL_GameController
    void* haptic_ = nullptr;      // SDL_Haptic
    std::uint32_t lastScan_ = 0;
    bool scanned_ = false;
};

}  // namespace engine
