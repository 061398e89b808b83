#include "engine/app/HeadlessApp.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

HeadlessApp::HeadlessApp() {
    Engine::Reset();
    Engine::UseVirtualClock(true);
    // Same frame phases as the window: input, render (null backend unless a test opened a
    // window) and audio advancing on the virtual clock.
    Input::Reset();
    Input::Install();
    Renderer::Install();
    AudioSystem::Install();
    UIRenderer::Install();
    Gui::Install();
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
