#include "engine/app/FramePhases.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineContext.h"
#include "engine/core/Time.h"
#include "engine/input/Haptics.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "engine/platform/HttpClient.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {
// Orders inside a phase: lower runs first. Game hooks use the defaults of their own phase.
namespace order {
constexpr int kInputState = -100;   // key and finger edges of this frame
constexpr int kCanvasLayout = 10;   // canvases sized to the screen before anything reads them
constexpr int kScene = 0;           // cameras draw the 3D scene
constexpr int kCanvases = 500;      // screen-space UI over the scene
constexpr int kDeveloperGui = 900;  // the immediate-mode panels over the UI
constexpr int kPresent = 1000;      // a pending screenshot, then the frame is shown
}  // namespace order

// Kept beside the hooks it adds: both outlive Reset, and another context installs its own.
struct Installed {
    static constexpr Lifetime lifetime = Lifetime::Process;
    bool done = false;
};
}  // namespace

void InstallFramePhases() {
    bool& installed = Context().Get<Installed>().done;
    if (installed) return;
    installed = true;

    // Input (platform events were pumped into the input state before the frame began).
    Engine::AddHook(
        FramePhase::Input, [] { Input::BeginFrame(); }, order::kInputState);
    Engine::AddHook(
        FramePhase::Input, [] { Canvas::LayoutAll(); }, order::kCanvasLayout);
    Engine::AddHook(FramePhase::Input, [] { Haptics::Update(Time::unscaledDeltaTime()); });
    // Pending Starts. Then, for each fixed step: FixedUpdate, then
    Engine::AddHook(FramePhase::Physics, [] { Physics::Step(Time::fixedDeltaTime()); });
    // fixed-step routines, then
    Engine::AddHook(FramePhase::FixedLate, [] { Physics::UpdateTriggers(); });
    // Update, routines, Invoke calls.
    Engine::AddHook(FramePhase::Animators, [] { Animator::AdvanceAll(Time::deltaTime()); });
    Engine::AddHook(FramePhase::Animators, [] { ParticleSystem::AdvanceAll(Time::deltaTime()); });
    Engine::AddHook(FramePhase::Tweens, [] { Tweens::Update(Time::deltaTime(), Time::unscaledDeltaTime()); });
    // LateUpdate; then the game-logic phase, where game code hooks in (flock averages).
    Engine::AddHook(
        FramePhase::Render, [] { Renderer::RenderFrame(); }, order::kScene);
    Engine::AddHook(
        FramePhase::Render, [] { UIRenderer::Draw(); }, order::kCanvases);
    Engine::AddHook(
        FramePhase::Render, [] { Gui::Frame(); }, order::kDeveloperGui);
    Engine::AddHook(
        FramePhase::Render, [] { Renderer::FinishFrame(); }, order::kPresent);
    Engine::AddHook(FramePhase::Audio, [] { AudioSystem::Update(Time::unscaledDeltaTime()); });
    // End-of-frame routines; then requests in flight move on.
    Engine::AddHook(FramePhase::Network, [] { HttpClient::Poll(); });
    // Deferred destruction closes the frame.
}

}  // namespace engine
