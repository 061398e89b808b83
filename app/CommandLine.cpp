/*
 * Turns the desktop game's arguments into an Options value and decides whether the process ends
 * before anything starts. CLI11 does the splitting; numbers and names arrive as text and go
 * through the small parsers here, which return an empty optional on success and an exit code on
 * refusal. Checks run in a fixed order, values first, then combinations of flags, then paths, and
 * the first refusal ends them. The display check stands apart, because only a windowed run needs
 * it.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "engine/platform/Application.h"
#include "engine/render/QualitySettings.h"

namespace streetcrew {
namespace {

namespace fs = std::filesystem;

// Serves both as the default scene and as the example in the refusal of an empty --scene.
constexpr const char* kFirstScene = "Scenes/Main.scene.json";
constexpr const char* kKeys =
    "Keys: WASD or the arrow keys steer the boss; press and drag anywhere for the on-screen joystick;\n"
    "F1 shows and hides the debug console where it may run (debug builds, or --debug-console), else the\n"
    "developer panels; F2 shows the developer panels while the console holds F1. F11 toggles full screen.\n"
    "Ctrl+C or closing the window saves and quits.";

// A variable that exists but is empty counts as not set; the null test must come first, since
// getenv returns null for an absent name.
bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// A usage error: one line naming the flag, then the pointer to --help.
int Refuse(const std::string& flag, const std::string& why) {
    std::cerr << flag << ": " << why << "\nRun with --help for more information.\n";
    // The plain int converts to the parsers' optional, so they can write "return Refuse(...)" to
    // print and fail in one step.
    return 2;
}

// The output is written only on success. from_chars skips no spaces and takes no plus sign.
std::optional<int> ParseFrames(const std::string& text, int& frames) {
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Each test catches a different input: "12x" stops before the end, "99999999999" sets ec
    // because it overflows an int, and "-1" parses well but is negative.
    if (text.empty() || ec != std::errc{} || ptr != end || value < 0)
        return Refuse("--frames", "expected a whole number of frames, 0 or more (got '" + text + "')");
    frames = value;
    return std::nullopt;
}

// A crowd of more than this is refused rather than left to run out of memory.
constexpr int kMaxMembers = 100000;

std::optional<int> ParseMembers(const std::string& text, int& members) {
    // Leaves members at its -1 default, which main reads as no override; an explicit 0 is a real
    // crowd size.
    if (text.empty()) return std::nullopt;  // not given: the scene's own size
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The limit itself is allowed: 100000 passes and 100001 is refused.
    if (ec != std::errc{} || ptr != end || value < 0 || value > kMaxMembers)
        return Refuse("--members", "expected a whole number of crowd members from 0 to " + std::to_string(kMaxMembers) +
                                       " (got '" + text + "')");
    members = value;
    return std::nullopt;
}

// Shared by --levels and --seed; the flag name is used only in the message.
std::optional<int> ParseCount(const char* flag, const std::string& text, int& count) {
    const char* end = text.data() + text.size();
    int value = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc{} || ptr != end || value < 0)
        return Refuse(flag, "expected a whole number, 0 or more (got '" + text + "')");
    count = value;
    return std::nullopt;
}

// The error_code overloads make a failed file query answer false instead of throwing, so an
// unreadable path ends in a refusal. Of the scene only emptiness is checked here.
std::optional<int> CheckPaths(const Options& o) {
    std::error_code ec;
    if (o.scene.empty())
        return Refuse("--scene",
                      "empty; give a scene file relative to the assets folder, such as " + std::string(kFirstScene));
    if (!o.assets.empty()) {
        // Existence is asked first so that a missing folder and a plain file get different
        // messages.
        if (!fs::exists(o.assets, ec)) return Refuse("--assets", "the folder '" + o.assets + "' does not exist");
        if (!fs::is_directory(o.assets, ec)) return Refuse("--assets", "'" + o.assets + "' is not a folder");
    }
    if (!o.report.empty()) {
        if (fs::is_directory(o.report, ec))
            return Refuse("--report", "'" + o.report + "' is a folder; give the path of an HTML file");
        const fs::path parent = fs::path(o.report).parent_path();
        // "out/run.html" has the parent "out", which must exist; a bare "run.html" has an empty
        // parent, meaning the current folder, and passes.
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return Refuse("--report", "the folder '" + parent.string() + "' does not exist");
    }
    if (!o.screenshot.empty()) {
        if (fs::is_directory(o.screenshot, ec))
            return Refuse("--screenshot", "'" + o.screenshot + "' is a folder; give the path of a PNG file to write");
        const fs::path parent = fs::path(o.screenshot).parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec))
            return Refuse("--screenshot", "the folder '" + parent.string() +
                                              "' does not exist; screenshots are "
                                              "written into existing folders only");
    }
    return std::nullopt;
}

}  // namespace

ParseResult ParseCommandLine(int argc, const char* const* argv) {
    ParseResult result;
    Options& o = result.options;
    // Must be set before parsing: Options starts with an empty scene, and --scene overwrites this
    // value when given.
    o.scene = kFirstScene;
    CLI::App cli{"Street Crew: lead your crew through the streets.", "streetcrew"};
    cli.footer(kKeys);
    // Bound as text, so that a bad number reaches ParseFrames and is refused in this file's own
    // wording.
    std::string frames = "0";
    std::string members;
    cli.add_flag("--headless", o.headless, "Run without a window on a virtual clock");
    cli.add_option("--frames", frames,
                   "Quit after this many frames; 0 runs until the window is closed or Ctrl+C is pressed");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of frame N (with --frames N) to this file, in an existing folder");
    cli.add_option("--assets", o.assets,
                   "Folder holding Resources/ and Scenes/ (default: assets next to the executable)");
    cli.add_option("--data-dir", o.dataDir, "Folder for saved progress (default: $XDG_DATA_HOME/streetcrew)");
    cli.add_option("--scene", o.scene, "Scene file to start with, relative to the assets folder");
    cli.add_option("--members", members,
                   "Crowd size of the sandbox scene (--scene Scenes/Sandbox.scene.json), for trying large crowds");
    cli.add_flag("--debug-gui", o.debugGui,
                 "Show the developer panels from the start (F1 toggles them, F2 beside the console)");
    cli.add_flag("--debug-console", o.debugConsole,
                 "Allow the debug console in a release build (debug builds always allow it; F1 toggles it)");
    // The check for --autoplay below compares against this same text, so change both together.
    std::string levels = "5";
    cli.add_flag(
        "--autoplay", o.autoplay,
        "With --headless: the built-in player plays through touches on the screen, prints a line per level and "
        "exits non-zero on an error log or a level over 10 minutes of game time");
    cli.add_option("--levels", levels,
                   "With --autoplay: play on from the saved level until level N is cleared (0: start, report the saved "
                   "progress, quit)");
    cli.add_option("--report", o.report,
                   "With --autoplay: write a balancing report (HTML with SVG plots) to this file");
    std::string seed;
    std::string quality;
    cli.add_option("--quality", quality,
                   "Picture quality for this run: Low, Medium or High. Without it the game uses the level picked in "
                   "its settings, else High on a graphics card and Low on software rendering (no anti-aliasing, "
                   "which draws big crowds much faster there)");
    cli.add_option("--seed", seed,
                   "Seed the game's random numbers, so that a run (an autoplay run above all) repeats exactly");
    cli.set_version_flag("--version", "streetcrew " + engine::Application::version());
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version also arrive here as exceptions; exit prints their text and returns
        // 0. CLI11's various error codes are folded into 2, the code Refuse gives.
        result.exitCode = cli.exit(e);
        if (*result.exitCode != 0) result.exitCode = 2;
        return result;
    }
    // The condition tests whether a code is present, not whether it is non-zero.
    if (auto code = ParseFrames(frames, o.frames)) {
        result.exitCode = code;
        return result;
    }
    if (auto code = ParseMembers(members, o.members)) {
        result.exitCode = code;
        return result;
    }
    if (auto code = ParseCount("--levels", levels, o.levels)) {
        result.exitCode = code;
        return result;
    }
    if (!seed.empty()) {
        int value = 0;
        if (auto code = ParseCount("--seed", seed, value)) {
            result.exitCode = code;
            return result;
        }
        // The value is between 0 and the largest int, so the cast loses nothing. Without --seed
        // the optional stays empty and main seeds nothing.
        o.seed = static_cast<unsigned>(value);
    }
    if (!quality.empty()) {
        const auto& names = engine::QualitySettings::names();
        // The position in the list becomes the level, so the third name gives 2. Matching is
        // case-sensitive, and an unmatched name leaves -1 for the refusal below.
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == quality) o.quality = static_cast<int>(i);
        if (o.quality < 0) {
            std::string known;
            for (const auto& n : names) known += (known.empty() ? "" : ", ") + n;
            result.exitCode = Refuse("--quality", "expected one of " + known + " (got '" + quality + "')");
            return result;
        }
    }
    if (o.autoplay && !o.headless) {
        result.exitCode = Refuse("--autoplay", "plays headless only; add --headless");
        return result;
    }
    if (!o.autoplay && (!o.report.empty() || levels != "5")) {
        // When both flags are at fault, --report is the one named.
        result.exitCode = Refuse(o.report.empty() ? "--levels" : "--report", "needs --autoplay");
        return result;
    }
    // An empty result here is what lets main go on to start the game.
    result.exitCode = CheckPaths(o);
    return result;
}

// One non-empty variable of the three is enough. No connection is tried, so opening the window can
// still fail; main asks only after the headless branch has returned.
std::optional<std::string> MissingDisplayReason() {
    // A driver the user picked (SDL_VIDEODRIVER) is theirs to judge.
    if (Set("SDL_VIDEODRIVER") || Set("DISPLAY") || Set("WAYLAND_DISPLAY")) return std::nullopt;
    return "No display to open the game's window on: neither DISPLAY nor WAYLAND_DISPLAY is set. Run it "
           "headless with --headless, or on a virtual display with xvfb-run (for example: xvfb-run make play).";
}

}  // namespace streetcrew
