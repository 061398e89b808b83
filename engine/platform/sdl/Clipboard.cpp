#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include "engine/core/EngineContext.h"

namespace engine {

namespace {
// What was last copied, for when the system clipboard cannot be reached; outlives Reset.
struct KeptText {
    static constexpr Lifetime lifetime = Lifetime::Process;
    std::string text;
};
std::string& Kept() { return Context().Get<KeptText>().text; }
}  // namespace

bool Clipboard::SetText(const std::string& text) {
    Kept() = text;
    return SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_SetClipboardText(text.c_str()) == 0;
}

std::string Clipboard::GetText() {
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && SDL_HasClipboardText()) {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }
    return Kept();
}

}  // namespace engine
