// The built-in player is killed with SIGKILL at a random moment of level 2, as a phone kills a
// game it needs the memory of; started again on the same data folder, it must go on from what
// was saved (nothing lost, nothing counted twice) and still clear level 5.
//
// The delay is a random share of the wall time level 1 took in the same run (level 2 is longer),
// so it falls inside level 2 however fast the build plays. It is printed;
// STREETCREW_KILL_DELAY_MS=<ms> replays a failing run with the same one.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kLastLevel = 5;
constexpr auto kRunLimit = std::chrono::minutes(12);

// A running game whose standard output is read line by line as it comes.
class Child {
public:
    explicit Child(const std::vector<std::string>& args) {
        int out[2];
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(out[1]);
        fd = out[0];
    }
    ~Child() {
        if (pid > 0 && !reaped) {
            kill(pid, SIGKILL);
            Wait();
        }
        if (fd >= 0) close(fd);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return pid > 0; }

    // Reads until a whole line is there or the deadline passes; none at the end of the output.
    std::optional<std::string> NextLine(Clock::time_point deadline) {
        for (;;) {
            if (size_t nl = pending.find('\n'); nl != std::string::npos) {
                std::string line = pending.substr(0, nl);
                pending.erase(0, nl + 1);
                all += line + "\n";
                return line;
            }
            if (eof) return std::nullopt;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0) return std::nullopt;
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                eof = true;
            else
                pending.append(buf, static_cast<size_t>(n));
        }
    }
    bool AtEnd() const { return eof && pending.empty(); }

    void Kill() { kill(pid, SIGKILL); }
    // The exit status as waitpid gives it.
    int Wait() {
        int status = 0;
        waitpid(pid, &status, 0);
        reaped = true;
        return status;
    }
    const std::string& Output() const { return all; }

private:
    pid_t pid = -1;
    int fd = -1;
    bool reaped = false;
    bool eof = false;
    std::string pending;
    std::string all;
};

// A progress line "level=2 coins=95 members=3 bar=0 upgrades=1001:0,1002:1 ..." by field.
std::map<std::string, std::string> Fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        if (size_t eq = word.find('='); eq != std::string::npos) fields[word.substr(0, eq)] = word.substr(eq + 1);
    return fields;
}

// "1001:0,1002:1" by id.
std::map<int, int> Counts(const std::string& list) {
    std::map<int, int> counts;
    std::istringstream in(list);
    std::string item;
    while (std::getline(in, item, ','))
        if (size_t colon = item.find(':'); colon != std::string::npos)
            counts[std::stoi(item.substr(0, colon))] = std::stoi(item.substr(colon + 1));
    return counts;
}

// The text after `prefix` on the first line of `output` that starts with it.
std::optional<std::string> After(const std::string& output, const std::string& prefix) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) return line.substr(prefix.size());
    return std::nullopt;
}

struct Played {
    int status = 0;
    std::string output;
};

Played Play(const fs::path& data, int levels) {
    Child child({STREETCREW_APP_PATH, "--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir",
                 data.string()});
    Played run;
    if (!child.Started()) return run;
    const auto deadline = Clock::now() + kRunLimit;
    while (child.NextLine(deadline)) {}
    if (!child.AtEnd()) child.Kill();
    run.status = child.Wait();
    run.output = child.Output();
    return run;
}

// A fixed delay from the environment, else a random share of `levelOneMs`.
int DelayMs(long long levelOneMs) {
    if (const char* fixed = std::getenv("STREETCREW_KILL_DELAY_MS"); fixed && *fixed) return std::atoi(fixed);
    std::random_device seed;
    const auto longest = static_cast<int>(std::max(1LL, levelOneMs));
    return std::uniform_int_distribution<int>(0, longest)(seed);
}

TEST(KillAndResume, KilledInLevelTwoResumesFromTheSaveAndClearsLevelFive) {
    const fs::path work = fs::path(STREETCREW_BINARY_DIR) / "autoplay-kill";
    const fs::path data = work / "data";
    fs::remove_all(work);
    fs::create_directories(data);

    // First run: fresh folder, killed once level 2 is under way.
    std::string beforeKill, levelTwoStart;
    bool levelTwoCleared = false;
    {
        Child child({STREETCREW_APP_PATH, "--headless", "--autoplay", "--levels", std::to_string(kLastLevel),
                     "--data-dir", data.string()});
        ASSERT_TRUE(child.Started());
        const auto limit = Clock::now() + kRunLimit;
        std::optional<Clock::time_point> levelOneStarted;
        while (auto line = child.NextLine(limit)) {
            if (line->rfind("level 1 starts: ", 0) == 0) levelOneStarted = Clock::now();
            if (line->rfind("level 2 starts: ", 0) == 0) {
                levelTwoStart = line->substr(16);
                break;
            }
        }
        ASSERT_FALSE(levelTwoStart.empty()) << "level 2 never started:\n" << child.Output();
        ASSERT_TRUE(levelOneStarted) << "level 1 never started:\n" << child.Output();
        const auto levelOneMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - *levelOneStarted).count();
        const int delay = DelayMs(levelOneMs);
        std::printf(
            "level 1 took %lld ms; killing the player %d ms into level 2 (replay: STREETCREW_KILL_DELAY_MS=%d)\n",
            static_cast<long long>(levelOneMs), delay, delay);
        const auto killAt = Clock::now() + std::chrono::milliseconds(delay);
        while (auto line = child.NextLine(killAt))
            if (line->rfind("level 2 cleared", 0) == 0) levelTwoCleared = true;
        ASSERT_FALSE(child.AtEnd()) << "the player stopped before the kill:\n" << child.Output();
        child.Kill();
        const int status = child.Wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        beforeKill = child.Output();
    }
    std::printf("killed%s; its output:\n%s", levelTwoCleared ? " (level 2 had just been cleared)" : "",
                beforeKill.c_str());

    // What was saved, read back by a run that plays nothing.
    const Played saved = Play(data, 0);
    ASSERT_TRUE(WIFEXITED(saved.status) && WEXITSTATUS(saved.status) == 0) << saved.output;
    const auto savedLine = After(saved.output, "autoplay: progress ");
    ASSERT_TRUE(savedLine) << saved.output;
    std::printf("saved after the kill: %s\n", savedLine->c_str());
    const auto savedFields = Fields(*savedLine);
    const auto startFields = Fields(levelTwoStart);
    // Nothing from before the kill is lost: the level, and every upgrade bought by then.
    EXPECT_GE(std::stoi(savedFields.at("level")), levelTwoCleared ? 3 : 2);
    EXPECT_GE(std::stoi(savedFields.at("bar")), std::stoi(startFields.at("bar")));
    const auto savedUpgrades = Counts(savedFields.at("upgrades"));
    for (const auto& [id, level] : Counts(startFields.at("upgrades")))
        EXPECT_GE(savedUpgrades.count(id) ? savedUpgrades.at(id) : -1, level) << "upgrade " << id;

    // Second run: goes on from exactly what was saved and clears level 5.
    const Played resumed = Play(data, kLastLevel);
    std::printf("the resumed run:\n%s", resumed.output.c_str());
    ASSERT_TRUE(WIFEXITED(resumed.status) && WEXITSTATUS(resumed.status) == 0) << "exit status " << resumed.status;
    EXPECT_EQ(After(resumed.output, "autoplay: resuming from ").value_or("(no start line)"), *savedLine);
    EXPECT_TRUE(After(resumed.output, "level " + std::to_string(kLastLevel) + " cleared: "));
    const auto endLine = After(resumed.output, "autoplay: progress ");
    ASSERT_TRUE(endLine) << resumed.output;
    const auto end = Fields(*endLine);
    EXPECT_EQ(std::stoi(end.at("level")), kLastLevel + 1);
    EXPECT_FALSE(end.at("coins").starts_with("-")) << *endLine;
    EXPECT_GE(std::stoi(end.at("members")), 0);
    EXPECT_LE(std::stoi(end.at("members")), std::stoi(end.at("capacity"))) << *endLine;
    for (const char* list : {"stock", "carried"})
        for (const auto& [id, count] : Counts(end.at(list))) EXPECT_GE(count, 0) << list << " " << id;
}

}  // namespace
