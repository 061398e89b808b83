#include "engine/ui/Gui.h"

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <map>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Display.h"
#include "engine/render/SdlWindow.h"

namespace engine {
namespace {

struct State {
    bool hooked = false;
    bool visible = false;
    uint64_t generation = 0;
    bool windowed = false;  // backends initialised for the current display
    std::map<int, std::pair<std::string, std::function<void()>>> panels;
    int next = 1;
    int frames = 0;
};
State& S() {
    static State s;
    return s;
}

void Observe(const void* e) {
    if (ImGui::GetCurrentContext()) ImGui_ImplSDL2_ProcessEvent(static_cast<const SDL_Event*>(e));
}

void Shutdown() {
    State& s = S();
    if (!ImGui::GetCurrentContext()) return;
    if (s.windowed) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        SdlWindow::eventObserver = nullptr;
        s.windowed = false;
    }
    ImGui::DestroyContext();
}

// Makes the context fit the current display: SDL + GL backends in a window, none headless.
void EnsureContext() {
    State& s = S();
    if (ImGui::GetCurrentContext() && s.generation == Display::generation()) return;
    Shutdown();
    ImGui::CreateContext();
    ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    s.generation = Display::generation();
    auto* sdl = Display::headless() ? nullptr : dynamic_cast<SdlWindow*>(&Display::window());
    if (sdl && sdl->sdlWindow()) {
        ImGui_ImplSDL2_InitForOpenGL(sdl->sdlWindow(), sdl->glContext());
        ImGui_ImplOpenGL3_Init("#version 330 core");
        SdlWindow::eventObserver = &Observe;
        s.windowed = true;
    } else {
        ImGui::GetIO().Fonts->Build();
    }
}

// A small built-in panel: frame facts and the loaded scenes' objects.
void Overview() {
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 260), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Engine")) {
        ImGui::Text("frame %d  dt %.1f ms  scale %.2f", Time::frameCount(), Time::unscaledDeltaTime() * 1000.0f, Time::timeScale());
        ImGui::Text("live behaviours %d", Engine::liveBehaviourCount());
        for (Scene* scene : SceneManager::LoadedScenes()) {
            if (!ImGui::TreeNode(scene, "%s (%d roots)", scene->name().c_str(), scene->rootCount())) continue;
            std::function<void(GameObject*)> tree = [&](GameObject* go) {
                ImGuiTreeNodeFlags flags = go->children().empty() ? ImGuiTreeNodeFlags_Leaf : 0;
                if (!go->activeInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.5f, 0.5f, 0.5f, 1));
                bool open = ImGui::TreeNodeEx(go, flags, "%s", go->GetName().c_str());
                if (!go->activeInHierarchy()) ImGui::PopStyleColor();
                if (open) {
                    for (auto& child : go->children()) tree(child.get());
                    ImGui::TreePop();
                }
            };
            for (auto& root : scene->roots()) tree(root.get());
            ImGui::TreePop();
        }
    }
    ImGui::End();
}

}  // namespace

void Gui::Frame() {
    State& s = S();
    if (Input::GetKeyDown(KeyCode::F1)) s.visible = !s.visible;
    if (!s.visible) return;
    EnsureContext();
    ImGuiIO& io = ImGui::GetIO();
    if (s.windowed) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height()));
        io.DeltaTime = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0f / 45.0f;
    }
    ImGui::NewFrame();
    Overview();
    for (auto& [token, panel] : std::map(s.panels)) {
        try {
            panel.second();
        } catch (const std::exception& e) {
            Log::Exception(e, "GUI panel " + panel.first);
        }
    }
    ImGui::Render();
    ++s.frames;
    if (s.windowed) {
        render::Backend& backend = Display::backend();
        backend.BeginPass(0, render::Viewport{0, 0, Screen::width(), Screen::height()}, render::PassConstants{});
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        backend.EndPass();
    }
}

int Gui::AddPanel(const std::string& name, std::function<void()> draw) {
    int token = S().next++;
    S().panels[token] = {name, std::move(draw)};
    return token;
}

void Gui::RemovePanel(int token) { S().panels.erase(token); }
bool Gui::visible() { return S().visible; }
void Gui::SetVisible(bool visible) { S().visible = visible; }
int Gui::framesDrawn() { return S().frames; }

}  // namespace engine
