/*
 * Draws a Dear ImGui overlay on top of the game, from panels that other code registers by token.
 * Frame drives it: it handles the toggle key, makes the ImGui context match the current display,
 * feeds input, runs the panels and renders. In a window the SDL and OpenGL backends supply input
 * and drawing, and Observe decides which mouse events the game does not get; headless, Frame feeds
 * the engine's own input instead and draws nothing. Font changes are recorded at once but reach
 * the atlas when Frame next prepares the context. All of it shares one State object, without
 * locks.
 */
#include "engine/ui/Gui.h"

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Display.h"
#include "engine/render/Screen.h"
#include "engine/render/sdl/SdlWindow.h"

namespace engine {
namespace {

// Overlays are drawn even while the GUI is hidden; other panels need it visible.
struct Panel {
    std::string name;
    std::function<void()> draw;
    bool overlay = false;
};

struct State {
    bool visible = false;
    KeyCode toggleKey = KeyCode::F1;
    // The display generation the context was built for; a different current value makes
    // EnsureContext rebuild it.
    uint64_t generation = 0;
    bool windowed = false;  // backends initialised for the current display
    // Tokens grow, so the map's order is the order in which panels were added.
    std::map<int, Panel> panels;
    // The panels in order, rebuilt when the set changes, so a frame walks them without copying.
    std::vector<std::pair<int, Panel>> order;
    bool orderDirty = false;
    // Kept in step by Add and RemovePanel, so Frame can tell at once that a hidden GUI has nothing
    // to draw.
    int overlays = 0;
    int next = 1;
    int frames = 0;
    bool ranLastFrame = false;
    unsigned heldByGui = 0;  // mouse buttons pressed on the GUI, so their release stays there too
    // The chosen font (empty: the built-in one); the atlas reads the bytes while it lives.
    std::vector<unsigned char> fontBytes;
    float fontSize = 13.0f;
    std::string fontText;
    // ImGui keeps a pointer to the ranges instead of copying them, so they must stay in place
    // until the atlas is built.
    ImVector<ImWchar> fontRanges;
    bool fontDirty = false;
};
State& S() {
    static State& s = *new State;  // outlives every static that may remove a panel at exit
    return s;
}

// The GUI takes a click that lands on one of its windows, and the release of a button it
// took; the game sees the rest.
bool Observe(const void* ev) {
    // True means the GUI took the event. ImGui is fed the event in either case, so its own button
    // and key state stays current.
    if (!ImGui::GetCurrentContext()) return false;
    const auto* e = static_cast<const SDL_Event*>(ev);
    ImGui_ImplSDL2_ProcessEvent(e);
    State& s = S();
    const ImGuiIO& io = ImGui::GetIO();
    switch (e->type) {
        case SDL_MOUSEBUTTONDOWN: {
            const unsigned bit = 1u << (e->button.button & 31u);
            // WantCaptureMouse was worked out in the last GUI frame. If the GUI did not run then,
            // the value is stale and the click belongs to the game.
            if (!s.ranLastFrame || !io.WantCaptureMouse) return false;
            s.heldByGui |= bit;
            return true;
        }
        case SDL_MOUSEBUTTONUP: {
            const unsigned bit = 1u << (e->button.button & 31u);
            // A release follows its press, wherever the pointer is by now: a press that began in
            // the game ends in the game, even over a panel.
            if (!(s.heldByGui & bit)) return false;
            s.heldByGui &= ~bit;
            return true;
        }
        case SDL_MOUSEWHEEL:
            return s.ranLastFrame && io.WantCaptureMouse;
        default:
            return false;
    }
}

void Shutdown() {
    State& s = S();
    if (!ImGui::GetCurrentContext()) return;
    // The backends go before the context, since their shutdown works through it. The observer is
    // cleared so the window stops calling into a GUI that is gone.
    if (s.windowed) {
        ImGui_ImplOpenGL3_Shutdown();
        ImGui_ImplSDL2_Shutdown();
        SdlWindow::eventObserver = nullptr;
        s.windowed = false;
    }
    ImGui::DestroyContext();
}

// Only these open a TrueType or OpenType file; anything else would trip the font builder.
bool LooksLikeFont(const std::vector<unsigned char>& bytes) {
    // Also keeps the four-byte comparisons below inside the buffer.
    if (bytes.size() < 12) return false;
    static const unsigned char tags[][4] = {
        {0, 1, 0, 0}, {'t', 'r', 'u', 'e'}, {'O', 'T', 'T', 'O'}, {'t', 't', 'c', 'f'}};
    for (const auto& tag : tags)
        if (std::memcmp(bytes.data(), tag, 4) == 0) return true;
    return false;
}

void BuildRanges(const std::string& text, ImVector<ImWchar>& out) {
    ImFontGlyphRangesBuilder builder;
    static const ImWchar latin1[] = {0x0020, 0x00FF, 0};
    // Latin-1 is included whatever the text holds. Adding U+0416 through the text gives the pairs
    // 0x20-0xFF and 0x416-0x416, then the closing zero.
    builder.AddRanges(latin1);
    builder.AddText(text.c_str(), text.c_str() + text.size());
    // BuildRanges appends, so old pairs have to go first.
    out.clear();
    builder.BuildRanges(&out);
}

ImFont* AddFont(ImFontAtlas& atlas, std::vector<unsigned char>& bytes, float size, const ImVector<ImWchar>& ranges) {
    ImFontConfig config;
    // Otherwise the atlas would free memory that belongs to the vector. In return, the bytes must
    // outlive the atlas.
    config.FontDataOwnedByAtlas = false;
    return atlas.AddFontFromMemoryTTF(bytes.data(), static_cast<int>(bytes.size()), size, &config, ranges.Data);
}

// Puts the chosen font into the context's atlas; the GL texture follows.
void ApplyFont() {
    State& s = S();
    ImGuiIO& io = ImGui::GetIO();
    // Drops the old fonts first, as the atlas would otherwise keep them beside the new one.
    io.Fonts->Clear();
    if (s.fontBytes.empty())
        io.Fonts->AddFontDefault();
    else
        AddFont(*io.Fonts, s.fontBytes, s.fontSize, s.fontRanges);
    io.Fonts->Build();
    // A fresh context has no texture yet, and the GL backend uploads one at its first NewFrame. An
    // existing texture shows the old glyphs and must be replaced here.
    if (s.windowed && io.Fonts->TexID) {
        ImGui_ImplOpenGL3_DestroyFontsTexture();
        ImGui_ImplOpenGL3_CreateFontsTexture();
    }
    s.fontDirty = false;
}

// Makes the context fit the current display: SDL + GL backends in a window, none headless.
void EnsureContext() {
    State& s = S();
    // The context is kept while the display stays the same; a new display needs new backends,
    // because they are bound to its window and GL context.
    if (ImGui::GetCurrentContext() && s.generation == Display::generation()) {
        if (s.fontDirty) ApplyFont();
        return;
    }
    Shutdown();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;                     // nothing written next to the game
    io.ConfigWindowsMoveFromTitleBarOnly = true;  // a drag inside a window is a click, not a move
    ImGui::StyleColorsDark();
    s.generation = Display::generation();
    // Headless is tested first, so the window is not asked for when there is none.
    auto* sdl = Display::headless() ? nullptr : dynamic_cast<SdlWindow*>(&Display::window());
    if (sdl && sdl->sdlWindow()) {
        ImGui_ImplSDL2_InitForOpenGL(sdl->sdlWindow(), sdl->glContext());
#if defined(__EMSCRIPTEN__)
        // WebGL 2 takes the ES dialect of GLSL, desktop GL the core one.
        ImGui_ImplOpenGL3_Init("#version 300 es");
#else
        ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
        SdlWindow::eventObserver = &Observe;
        s.windowed = true;
    }
    // A new context starts with an empty atlas, so the chosen font is put in again and survives a
    // change of display.
    ApplyFont();
}

void RebuildOrder() {
    State& s = S();
    // Copies the draw functions as well. A panel that removes itself while drawing loses its map
    // entry, but the function being run lives on in this copy.
    s.order.assign(s.panels.begin(), s.panels.end());
    s.orderDirty = false;
}

// A small built-in panel: frame facts and the loaded scenes' objects.
void Overview() {
    // Applies to the window's first appearance only, so a position the user drags it to is kept
    // while the context lives.
    ImGui::SetNextWindowPos(ImVec2(8, 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(320, 260), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Engine")) {
        ImGui::Text("frame %d  dt %.1f ms  scale %.2f", Time::frameCount(), Time::unscaledDeltaTime() * 1000.0f,
                    Time::timeScale());
        ImGui::Text("live behaviours %d", Engine::liveBehaviourCount());
        for (Scene* scene : SceneManager::LoadedScenes()) {
            // The pointer serves as the ImGui id, so scenes or objects with equal names open and
            // close separately.
            if (!ImGui::TreeNode(scene, "%s (%d roots)", scene->name().c_str(), scene->rootCount())) continue;
            std::function<void(GameObject*)> tree = [&](GameObject* go) {
                ImGuiTreeNodeFlags flags = go->children().empty() ? ImGuiTreeNodeFlags_Leaf : 0;
                // Inactive objects are greyed. The colour is popped before the children are drawn,
                // so each row picks its own.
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
    // ImGui requires End even when Begin returned false for a collapsed window.
    ImGui::End();
}

void RunPanels(bool overlays) {
    State& s = S();
    // Add and RemovePanel change the map and the dirty flag but not this list, so panels may call
    // them while it is walked. A panel added now first appears after the next rebuild.
    for (auto& [token, panel] : s.order) {
        if (panel.overlay != overlays || !s.panels.count(token)) continue;  // removed earlier this frame
        try {
            panel.draw();
        } catch (const std::exception& e) {
            Log::Exception(e, "GUI panel " + panel.name);
        }
    }
}

int Add(const std::string& name, std::function<void()> draw, bool overlay) {
    State& s = S();
    // Tokens start at 1 and are not reused, so a stale token cannot remove a later panel.
    const int token = s.next++;
    s.panels[token] = Panel{name, std::move(draw), overlay};
    if (overlay) ++s.overlays;
    s.orderDirty = true;
    return token;
}

}  // namespace

void Gui::Frame() {
    State& s = S();
    if (s.toggleKey != KeyCode::None && Input::GetKeyDown(s.toggleKey)) s.visible = !s.visible;
    // Cleared before the early return, so Observe lets new clicks and the wheel through to the
    // game while nothing is drawn.
    s.ranLastFrame = false;
    // With the GUI hidden and no overlays the frame ends here, before a context is even created.
    if (!s.visible && s.overlays == 0) return;
    if (s.orderDirty) RebuildOrder();
    EnsureContext();
    ImGuiIO& io = ImGui::GetIO();
    if (s.windowed) {
        // The backends come before ImGui::NewFrame, which reads the display size, time step and
        // input they set.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    } else {
        const float height = static_cast<float>(Screen::height());
        io.DisplaySize = ImVec2(static_cast<float>(Screen::width()), height);
        // ImGui expects a positive time step, so a zero one is replaced by a fixed value.
        io.DeltaTime = Time::unscaledDeltaTime() > 0 ? Time::unscaledDeltaTime() : 1.0f / 45.0f;
        // The engine's pointer (origin bottom left) drives the GUI (origin top left).
        const Vector3 mouse = Input::mousePosition();
        // With a height of 720, an engine y of 700 becomes 20 from the top.
        io.MousePos = ImVec2(mouse.x, height - mouse.y);
        for (int b = 0; b < 3; ++b) io.MouseDown[b] = Input::GetMouseButton(b);
        io.MouseWheel = Input::mouseScrollDelta().y;
    }
    ImGui::NewFrame();
    if (s.visible) {
        Overview();
        RunPanels(false);
    }
    // Overlays run last and whatever the visibility.
    RunPanels(true);
    ImGui::Render();
    // Headless frames count too, though their draw data is not sent to a backend.
    ++s.frames;
    s.ranLastFrame = true;
    if (s.windowed) {
        render::Backend& backend = Display::backend();
        backend.BeginPass(0, render::Viewport{0, 0, Screen::width(), Screen::height()}, render::PassConstants{});
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        backend.EndPass();
    }
}

int Gui::AddPanel(const std::string& name, std::function<void()> draw) { return Add(name, std::move(draw), false); }

int Gui::AddOverlay(const std::string& name, std::function<void()> draw) { return Add(name, std::move(draw), true); }

void Gui::RemovePanel(int token) {
    State& s = S();
    auto it = s.panels.find(token);
    // An unknown or already removed token does nothing, so the overlay count cannot drop twice for
    // one panel.
    if (it == s.panels.end()) return;
    if (it->second.overlay) --s.overlays;
    s.panels.erase(it);
    s.orderDirty = true;
}

bool Gui::visible() { return S().visible; }
void Gui::SetVisible(bool visible) { S().visible = visible; }
KeyCode Gui::toggleKey() { return S().toggleKey; }
void Gui::SetToggleKey(KeyCode key) { S().toggleKey = key; }
int Gui::framesDrawn() { return S().frames; }

// Tries the font on the side and changes the shared state only after all checks pass, so a refusal
// leaves the current font in use. When characters are lacking, they are listed in `missing` if it
// is given.
bool Gui::SetFont(const std::string& file, float pixelSize, const std::string& text, std::string* missing) {
    if (missing) missing->clear();
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    if (!LooksLikeFont(bytes) || pixelSize <= 0) return false;
    ImVector<ImWchar> ranges;
    BuildRanges(text, ranges);
    // A trial atlas tells which characters the font has, before the GUI uses it.
    ImFontAtlas trial;
    // The trial atlas points into bytes and ranges; both are declared before it and so are
    // destroyed after it.
    ImFont* font = AddFont(trial, bytes, pixelSize, ranges);
    if (!font || !trial.Build()) return false;
    std::string lacking;
    for (const char* p = text.c_str(); *p;) {
        unsigned int c = 0;
        // Returns the number of bytes the character takes. The null end makes it rely on the
        // string's terminator.
        const int length = ImTextCharFromUtf8(&c, p, nullptr);
        if (length <= 0) break;
        // Control characters such as newlines need no glyph. The lookup without fallback returns
        // null where the normal one would give a substitute, and the find keeps a repeated
        // character from being listed twice.
        if (c >= 0x20 && !font->FindGlyphNoFallback(static_cast<ImWchar>(c)) &&
            lacking.find(p, 0, length) == std::string::npos)
            lacking.append(p, static_cast<std::size_t>(length));
        p += length;
    }
    if (!lacking.empty()) {
        if (missing) *missing = lacking;
        return false;
    }
    State& s = S();
    s.fontBytes = std::move(bytes);
    s.fontSize = pixelSize;
    s.fontText = text;
    s.fontRanges = ranges;
    // The swap waits for EnsureContext, as ImGui locks its atlas between NewFrame and Render and a
    // panel may call this while drawing.
    s.fontDirty = true;
    return true;
}

void Gui::ResetFont() {
    State& s = S();
    // Empty bytes mean the built-in font is already chosen, so no rebuild is needed.
    if (s.fontBytes.empty()) return;
    s.fontBytes.clear();
    s.fontText.clear();
    s.fontRanges.clear();
    s.fontDirty = true;
}

}  // namespace engine
