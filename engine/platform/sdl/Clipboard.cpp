/*
 * Keeps a copy of the last text set and also hands it to SDL once video is initialised; reading
 * prefers SDL's clipboard and falls back on the copy.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

namespace engine {

namespace {
std::string& Kept() {
    static std::string text;
    return text;
}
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
