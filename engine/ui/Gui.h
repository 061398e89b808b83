#pragma once
// The immediate-mode GUI (Dear ImGui) for developer panels: an overview of the engine, and the
// panels the game adds with AddPanel. Panels draw with ImGui calls every frame while the GUI is
// shown (F1 toggles it); in a window it is drawn over everything, headless it runs the same
// calls without drawing.
#include <functional>
#include <string>

namespace engine {

class Gui {
public:
    // Runs the panels (and draws them in a window); the frame's render phase runs it over the UI.
    static void Frame();
    // A panel: its function makes ImGui calls (ImGui::Begin/End included). Returns a token.
    static int AddPanel(const std::string& name, std::function<void()> draw);
    static void RemovePanel(int token);
    static bool visible();
    static void SetVisible(bool visible);
    // Frames in which the panels ran (tests).
    static int framesDrawn();
};

}  // namespace engine
