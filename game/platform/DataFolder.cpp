#include "game/platform/DataFolder.h"

#include <cstdlib>

namespace Modules::Utilities {

std::filesystem::path DataFolder::Path() {
    // TEMP until engine Application lands.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "streetcrew";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".local/share/streetcrew";
    return {};
}

}  // namespace Modules::Utilities
