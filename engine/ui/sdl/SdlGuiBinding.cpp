// Dear ImGui's SDL and OpenGL 3 bindings for the SDL window and its GL context. The GUI sees
// every SDL event before the game does and keeps the clicks that land on its windows.
#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "engine/render/sdl/SdlWindow.h"
#include "engine/ui/GuiBinding.h"

namespace engine {
namespace {

class SdlGuiBinding final : public GuiBinding {
public:
    SdlGuiBinding(SdlWindow& window, const bool& guiDrewLastFrame) : drewLastFrame_(guiDrewLastFrame) {
        ImGui_ImplSDL2_InitForOpenGL(window.sdlWindow(), window.glContext());
#if defined(__EMSCRIPTEN__)
        ImGui_ImplOpenGL3_Init("#version 300 es");
#else
        ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
        active = this;
        SdlWindow::eventObserver = &Observe;
    }
    ~SdlGuiBinding() override {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        SdlWindow::eventObserver = nullptr;
        active = nullptr;
    }
    SdlGuiBinding(const SdlGuiBinding&) = delete;
    SdlGuiBinding& operator=(const SdlGuiBinding&) = delete;

    void NewFrame() override {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    }
    void Render(ImDrawData* data) override { ImGui_ImplOpenGL3_RenderDrawData(data); }
    void RebuildFonts() override {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }

private:
    // The GUI takes a click that lands on one of its windows, and the release of a button it
    // took; the game sees the rest.
    static bool Observe(const void* ev) {
        if (!active || !ImGui::GetCurrentContext()) return false;
        const auto* e = static_cast<const SDL_Event*>(ev);
        ImGui_ImplSDL2_ProcessEvent(e);
        SdlGuiBinding& self = *active;
        const ImGuiIO& io = ImGui::GetIO();
        switch (e->type) {
            case SDL_MOUSEBUTTONDOWN: {
                const unsigned bit = 1u << (e->button.button & 31u);
                if (!self.drewLastFrame_ || !io.WantCaptureMouse) return false;
                self.heldByGui_ |= bit;
                return true;
            }
            case SDL_MOUSEBUTTONUP: {
                const unsigned bit = 1u << (e->button.button & 31u);
                if (!(self.heldByGui_ & bit)) return false;
                self.heldByGui_ &= ~bit;
                return true;
            }
            case SDL_MOUSEWHEEL:
                return self.drewLastFrame_ && io.WantCaptureMouse;
            default:
                return false;
        }
    }

    static inline SdlGuiBinding* active = nullptr;  // the one SDL window has one binding
    const bool& drewLastFrame_;
    unsigned heldByGui_ = 0;  // mouse buttons pressed on the GUI, so their release stays there too
};

}  // namespace

std::unique_ptr<GuiBinding> GuiBinding::ForWindow(Window& window, const bool& guiDrewLastFrame) {
    auto* sdl = dynamic_cast<SdlWindow*>(&window);
    if (!sdl || !sdl->sdlWindow()) return nullptr;
    return std::make_unique<SdlGuiBinding>(*sdl, guiDrewLastFrame);
}

}  // namespace engine
