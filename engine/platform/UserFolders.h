#pragma once
// The user's own folders outside the game's data folder, as the desktop names them.
#include <filesystem>
#include <optional>

namespace engine {

class UserFolders {
public:
    // The pictures folder: $XDG_PICTURES_DIR, else its entry in user-dirs.dirs
    // ($XDG_CONFIG_HOME, else ~/.config). None when neither names an absolute folder other
    // than the home folder itself (the desktop's way of saying there is none). The folder may
    // not exist yet.
    static std::optional<std::filesystem::path> Pictures();
};

}  // namespace engine
