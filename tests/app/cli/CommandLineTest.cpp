// The game's command line as a user meets it: the real executable, its exit code and the first
// line it prints.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace {

struct GameRun {
    // Stays -1 when popen fails, which matches no exit code expected in these tests.
    int exitCode = -1;
    std::string output;
    // Without a newline find gives npos, and substr then returns the whole output, so a single
    // unterminated line or empty output works too.
    std::string FirstLine() const { return output.substr(0, output.find('\n')); }
};

// Runs the game with `args` (shell words) and `env` prefixed, output and errors together.
GameRun RunGame(const std::string& args, const std::string& env = {}) {
    // `env` goes in front of the quoted executable, so it can be a wrapper command such as
    // xvfb-run as well as variable assignments. `args` reaches the shell as it is: callers quote
    // paths and empty values themselves.
    const std::string cmd = env + " '" STREETCREW_APP_PATH "' " + args + " 2>&1";
    GameRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    while (const std::size_t n = fread(buf.data(), 1, buf.size(), p)) r.output.append(buf.data(), n);
    const int status = pclose(p);
    // A run ended by a signal gives 128 plus the signal number, as shells report it: signal 11
    // becomes 139.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

}  // namespace

TEST(CommandLineTest, RefusalsAreOneClearLineAndNonZero) {
    const testsupport::TempFolder tmp("streetcrew-cli");
    const std::string dir = tmp.str();
    struct Case {
        std::string args;
        int exitCode;
        std::string firstLine;
    };
    // The first line is compared whole, so a message reworded in the game has to be reworded here
    // too. Rows that use `dir` need the folder to exist, as the refusal is about it being a
    // folder.
    const Case cases[] = {
        {"--headless --frames -1", 2, "--frames: expected a whole number of frames, 0 or more (got '-1')"},
        {"--headless --frames abc", 2, "--frames: expected a whole number of frames, 0 or more (got 'abc')"},
        {"--headless --frames 1.5", 2, "--frames: expected a whole number of frames, 0 or more (got '1.5')"},
        {"--frames 2 --screenshot '" + dir + "'", 2,
         "--screenshot: '" + dir + "' is a folder; give the path of a PNG file to write"},
        {"--frames 2 --screenshot /nonexistent/dir/x.png", 2,
         "--screenshot: the folder '/nonexistent/dir' does not exist; screenshots are written into existing folders "
         "only"},
        {"--headless --assets /nonexistent", 2, "--assets: the folder '/nonexistent' does not exist"},
        {"--headless --scene ''", 2,
         "--scene: empty; give a scene file relative to the assets folder, such as Scenes/Main.scene.json"},
        {"--autoplay", 2, "--autoplay: plays headless only; add --headless"},
        {"--headless --autoplay --levels two", 2, "--levels: expected a whole number, 0 or more (got 'two')"},
        {"--headless --levels 3", 2, "--levels: needs --autoplay"},
        {"--headless --seed -4", 2, "--seed: expected a whole number, 0 or more (got '-4')"},
        {"--headless --quality Ultra", 2, "--quality: expected one of Low, Medium, High (got 'Ultra')"},
        {"--headless --report r.html", 2, "--report: needs --autoplay"},
        {"--headless --autoplay --report '" + dir + "'", 2,
         "--report: '" + dir + "' is a folder; give the path of an HTML file"},
        {"--version", 0, "streetcrew 0.1.0"},
    };
    for (const Case& c : cases) {
        const GameRun r = RunGame(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        EXPECT_EQ(r.FirstLine(), c.firstLine) << c.args;
    }
    // The refused screenshot must not have created its missing folder on the way.
    EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir"));
}

TEST(CommandLineTest, HelpListsTheKeys) {
    const GameRun r = RunGame("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* key : {"WASD", "arrow keys", "drag", "F1", "F11", "--version", "Ctrl+C"})
        EXPECT_NE(r.output.find(key), std::string::npos) << key << "\n" << r.output;
}

TEST(CommandLineTest, NoDisplayIsAClearErrorNotAnInvisibleWindow) {
    // `env -u` removes the variables for this run only. SDL_VIDEODRIVER goes as well, since a
    // value inherited from the test machine could select a driver that needs no display.
    const GameRun r = RunGame("--frames 5", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    // rfind with position 0 can match only at the very start, so this is a "starts with" check;
    // the rest of the line is left open.
    EXPECT_EQ(r.FirstLine().rfind("No display to open the game's window on", 0), 0u) << r.output;
    EXPECT_NE(r.output.find("--headless"), std::string::npos);
    EXPECT_NE(r.output.find("xvfb-run"), std::string::npos);
}

TEST(CommandLineTest, HeadlessWithoutFrameCountRunsUntilInterrupted) {
    const testsupport::TempFolder tmp("streetcrew-cli");
    const std::string data = tmp.str();
    // Forked here instead of using RunGame, which blocks until the game ends and gives no pid to
    // signal.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl(STREETCREW_APP_PATH, STREETCREW_APP_PATH, "--headless", "--frames", "0", "--data-dir", data.c_str(),
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves without running the exit handlers and stdio
        // flushes copied from the test process, and the early end is then caught by the first
        // waitpid below.
        _exit(127);
    }
    // Still running well past one frame, then Ctrl+C ends it cleanly.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child still runs and its pid once it has ended.
    ASSERT_EQ(waitpid(pid, &status, WNOHANG), 0) << "the run ended by itself";
    kill(pid, SIGINT);
    // Polling against a deadline makes a game that ignores the signal fail the test after 20 s
    // instead of hanging it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // `done` is still 0 when the deadline passed. The kill keeps the game from outliving the test,
    // and the assertion after it then fails.
    if (done == 0) kill(pid, SIGKILL);
    ASSERT_EQ(done, pid) << "Ctrl+C did not end the run";
    // The game has to handle SIGINT and exit with 0; dying from the signal itself would make
    // WIFEXITED false.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(CommandLineTest, NoSoundCardIsOneLineOfTheGamesOwn) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xvfb-run";
    const testsupport::TempFolder tmp("streetcrew-cli");
    const std::string data = tmp.str();
    // Runs without --headless on a virtual display; -a picks a free server number, so parallel
    // runs do not collide.
    const GameRun r = RunGame("--frames 3 --data-dir '" + data + "'", "xvfb-run -a -s '-screen 0 540x960x24'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    // The ALSA library starts its own error lines this way on standard error, which RunGame
    // captures too.
    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    std::size_t soundLines = 0;
    // Moving `at` one past each hit lets the search go on to the next. None is accepted as well,
    // as on a machine that has a sound card.
    for (std::size_t at = 0; (at = r.output.find("without sound", at)) != std::string::npos; ++at) ++soundLines;
    EXPECT_LE(soundLines, 1u) << r.output;
}

// Progress is saved as it happens: a data folder that cannot hold it stops the game at start
// with a message naming it, instead of a run that saves nothing.
TEST(CommandLineTest, UnusableDataFolderIsAClearErrorAtStart) {
    const testsupport::TempFolder tmp("streetcrew-cli");
    const std::string dir = tmp.str();
    // An empty regular file stands where the game expects a folder.
    const std::string file = dir + "/not-a-folder";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    std::vector<std::pair<std::string, std::string>> cases = {{file, "it is not a folder"}};
    // Permissions bind everyone but root.
    const std::string locked = dir + "/locked";
    if (geteuid() != 0) {
        std::filesystem::create_directories(locked);
        // Read and execute without write: the folder can be listed and entered, but nothing can be
        // saved in it.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        cases.emplace_back(locked, "needs to read and write it");
    }
    for (const auto& [folder, why] : cases) {
        const GameRun r = RunGame("--headless --frames 5 --data-dir '" + folder + "'");
        EXPECT_EQ(r.exitCode, 1) << folder << "\n" << r.output;
        EXPECT_EQ(r.FirstLine().rfind("The data folder " + folder + " cannot be used", 0), 0u) << r.output;
        EXPECT_NE(r.output.find(why), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("--data-dir"), std::string::npos) << r.output;
    }
    // As root the folder was never created, and the overload with an error code reports that
    // without throwing.
    std::error_code ec;
    std::filesystem::permissions(locked, std::filesystem::perms::owner_all, ec);
}
