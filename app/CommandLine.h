#pragma once
// The desktop game's command line: flags, their checks, and the checks of the machine that
// must pass before a window is tried. Every refusal is one clear line on stderr and a
// non-zero exit code, before anything starts.
#include <optional>
#include <string>

namespace streetcrew {

struct Options {
    bool headless = false;
    int frames = 0;          // 0: run until closed or interrupted
    std::string screenshot;  // PNG of frame `frames`, windowed runs only
    std::string assets;      // folder holding Resources/ and Scenes/
    std::string dataDir;     // folder for saved progress
    std::string scene;       // relative to the assets folder
    int members = -1;        // crowd size of the sandbox scene; -1: the scene's own
    bool debugGui = false;
    bool debugConsole = false;     // allows the debug console in a release build
    bool autoplay = false;         // the built-in player plays (in a window at real speed)
    int levels = 5;                // levels the built-in player clears before it stops
    std::string report;            // balancing report (HTML) the built-in player writes
    std::optional<unsigned> seed;  // seeds the game's random numbers, so a run repeats
    int quality = -1;              // picture quality level; -1: the default (the highest)
    std::string deviceModel;       // the device the desktop answers as (a notched phone's safe area)
};

struct ParseResult {
    Options options;
    // Set when the process ends here: 0 after --help or --version, non-zero after a refusal
    // (the message is already printed).
    std::optional<int> exitCode;
};

ParseResult ParseCommandLine(int argc, const char* const* argv);

// Why no window can be opened on this machine, when it is known before trying: no display
// server to connect to and no video driver chosen by the user. Empty when a window may work.
std::optional<std::string> MissingDisplayReason();

}  // namespace streetcrew
