#pragma once
// What the developer GUI needs from a window: Dear ImGui's platform and renderer bindings for
// it (events, display size and clock in; draw data out). The GUI makes one per display while an
// ImGui context is current and drops it before the context; headless runs have none and feed
// ImGui the engine's own pointer instead.
#include <memory>

struct ImDrawData;

namespace engine {

class Window;

class GuiBinding {
public:
    virtual ~GuiBinding() = default;
    // Before ImGui::NewFrame: the display size, the clock and the pointer, from the window.
    virtual void NewFrame() = 0;
    // Draws the frame's GUI into the pass the caller has begun.
    virtual void Render(ImDrawData* data) = 0;
    // The font atlas changed: its texture is made anew.
    virtual void RebuildFonts() = 0;

    // The bindings for a window that Window::Open made, or null when it has none. The GUI
    // takes a click that lands on one of its windows only while `guiDrewLastFrame` holds (it
    // must outlive the binding). The GUI backend the platform builds defines it (ui/sdl on
    // the desktop).
    static std::unique_ptr<GuiBinding> ForWindow(Window& window, const bool& guiDrewLastFrame);
};

}  // namespace engine
