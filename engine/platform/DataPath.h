#pragma once
// Where the player's saved data lives: $XDG_DATA_HOME/streetcrew, else
// $HOME/.local/share/streetcrew, unless the command line (--data-dir) or a test sets a folder.
#include <filesystem>

namespace engine {

class DataPath {
public:
    // The data folder; it is not created here (the stores that write into it create it).
    static std::filesystem::path Get();
    // Overrides the folder for the rest of the run (--data-dir, tests).
    static void Set(const std::filesystem::path& folder);
    // Back to the environment's folder.
    static void Reset();
};

}  // namespace engine
