// The pictures folder from the environment and from the desktop's user-dirs.dirs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/UserFolders.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Sets the variables for one test and puts the previous values back after.
class EnvGuard {
public:
    // Records the state each name in kNames has before the test touches it. An unset variable is
    // stored as nullopt, apart from an empty string, so the destructor can unset it again instead
    // of leaving it set but empty.
    EnvGuard() {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied into a string because the pointer from getenv may stop being
            // valid once setenv changes that variable.
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
        }
    }
    ~EnvGuard() {
        for (std::size_t i = 0; i < saved_.size(); ++i) {
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
        }
    }
    // An empty value removes the variable, so a case whose `variable` is "" runs with
    // XDG_PICTURES_DIR absent.
    static void Set(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }

private:
    // saved_ is filled in this order and read back by the same index. A name passed to Set but not
    // listed here would keep its test value after the guard ends.
    static constexpr const char* kNames[] = {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"};
    std::vector<std::optional<std::string>> saved_;
};

TEST(UserFoldersTest, PicturesFolderFromTheVariableOrTheUserDirsFile) {
    testsupport::TempFolder temp("streetcrew-userdirs");
    const std::string home = (temp / "home").string();
    const std::string config = (temp / "config").string();
    fs::create_directories(config);
    struct Case {
        const char* name;
        std::string variable;  // XDG_PICTURES_DIR
        std::string file;      // user-dirs.dirs; empty: none
        std::optional<fs::path> expected;
    };
    const Case cases[] = {
        {"the variable wins", "/pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fs::path("/pics")},
        {"a relative variable is ignored", "pics", "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", fs::path(home + "/Bilder")},
        {"$HOME expands", "", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n",
         fs::path(home + "/Bilder")},
        {"an absolute entry", "", "XDG_PICTURES_DIR=\"/srv/pics\"\n", fs::path("/srv/pics")},
        {"the last entry wins", "", "XDG_PICTURES_DIR=\"/a\"\nXDG_PICTURES_DIR=\"/b\"\n", fs::path("/b")},
        {"the home folder itself means none", "", "XDG_PICTURES_DIR=\"$HOME/\"\n", std::nullopt},
        {"another variable is no home", "", "XDG_PICTURES_DIR=\"$HOMEX/pics\"\n", std::nullopt},
        {"unquoted is not read", "", "XDG_PICTURES_DIR=/pics\n", std::nullopt},
        {"no file", "", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvGuard env;
        EnvGuard::Set("HOME", home);
        EnvGuard::Set("XDG_CONFIG_HOME", config);
        EnvGuard::Set("XDG_PICTURES_DIR", c.variable);
        // The config folder is shared by all cases, so the previous case's file must go first, or
        // "no file" would read the entry left by the case before it.
        fs::remove(fs::path(config) / "user-dirs.dirs");
        // The temporary stream closes at the end of this statement, which flushes the text to disk
        // before Pictures() looks for it.
        if (!c.file.empty()) std::ofstream(fs::path(config) / "user-dirs.dirs") << c.file;
        EXPECT_EQ(engine::UserFolders::Pictures(), c.expected);
    }
}

}  // namespace
