#include "engine/app/HeadlessApp.h"

#include "engine/app/FramePhases.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

HeadlessApp::HeadlessApp() {
    Engine::Reset();
    Engine::UseVirtualClock(true);
    // The null display and sound device; a window a test opened first stays in use.
    if (Display::headless()) Display::Initialize(DisplayMode::Headless);
    AudioSystem::Initialize(true);
    // Same frame phases as the window, on the virtual clock.
    Input::Reset();
    UIRenderer::Install();
    InstallFramePhases();
}

HeadlessApp::~HeadlessApp() { Engine::Reset(); }

float HeadlessApp::frameStep() const {
    int fps = Time::targetFrameRate();
    return fps > 0 ? 1.0f / static_cast<float>(fps) : 1.0f / 45.0f;
}

void HeadlessApp::Step(float dt) { Engine::Step(dt > 0 ? dt : frameStep()); }

void HeadlessApp::RunFor(float seconds, float dt) { Engine::RunFor(seconds, dt > 0 ? dt : frameStep()); }

void HeadlessApp::RunFrames(int frames, float dt) {
    for (int i = 0; i < frames && !Engine::quitRequested(); ++i) Step(dt);
}

}  // namespace engine
