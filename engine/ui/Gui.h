#pragma once
// The immediate-mode GUI (Dear ImGui) for developer tools: an overview of the engine and the
// panels the game adds with AddPanel, shown while the GUI is visible (a key toggles it, F1
// unless moved); and overlays (AddOverlay) that run every frame whatever the panels do, such as
// the game's debug console. In a window the GUI is drawn over everything and takes the clicks
// that land on it; headless it runs the same calls without drawing, with the pointer of the
// engine's input, so tests can press its buttons.
#include <functional>
#include <string>

#include "engine/input/KeyCode.h"

namespace engine {

class Gui {
public:
    // Runs the panels and overlays (and draws them in a window); the frame's render phase runs
    // it over the UI.
    static void Frame();
    // A panel: its function makes ImGui calls (ImGui::Begin/End included). Returns a token.
    static int AddPanel(const std::string& name, std::function<void()> draw);
    // The same for a function that runs every frame, panels shown or not.
    static int AddOverlay(const std::string& name, std::function<void()> draw);
    // Removes a panel or an overlay.
    static void RemovePanel(int token);
    static bool visible();
    static void SetVisible(bool visible);
    // The key that shows and hides the panels; KeyCode::None leaves it to SetVisible.
    static KeyCode toggleKey();
    static void SetToggleKey(KeyCode key);
    // Frames in which the GUI ran (tests).
    static int framesDrawn();

    // Draws everything with the TrueType font in `file` at `pixelSize`, with the glyphs of
    // Latin-1 and of `text` (UTF-8). False, with the font left as it was, when the file cannot
    // be read or lacks a glyph of `text`; `missing` then holds the characters it lacks (UTF-8),
    // or is empty when the file itself is at fault.
    static bool SetFont(const std::string& file, float pixelSize, const std::string& text,
                        std::string* missing = nullptr);
    // Back to the built-in font.
    static void ResetFont();
};

}  // namespace engine
