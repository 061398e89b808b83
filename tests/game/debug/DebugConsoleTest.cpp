// The debug console in a headless world with the shipped captions: log capture and its colour,
// filters, the buttons pressed through the pointer, the screenshot, and the console without
// its captions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/Gui.h"
#include "game/debug/DebugController.h"
#include "game/debug/Localization.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using engine::Color;
using engine::LogType;
using Runtime::DebugController;
using Runtime::DebugType;

// Pictures go to a temporary folder for the test; the variable is put back after.
class PicturesGuard {
public:
    // The old value is copied before the variable changes, since the pointer from getenv may not
    // survive setenv.
    explicit PicturesGuard(const fs::path& folder) {
        if (const char* old = std::getenv("XDG_PICTURES_DIR")) previous_ = old, had_ = true;
        ::setenv("XDG_PICTURES_DIR", folder.c_str(), 1);
    }
    ~PicturesGuard() {
        if (had_)
            ::setenv("XDG_PICTURES_DIR", previous_.c_str(), 1);
        else
            ::unsetenv("XDG_PICTURES_DIR");
    }

private:
    std::string previous_;
    // Tells an unset variable from an empty one; the saved text is empty in both cases, but only
    // an unset one must be removed again.
    bool had_ = false;
};

// The locale variables say `locale` for the test and are put back after.
class LocaleGuard {
public:
    // All four variables are cleared before LANG is set, because the other three conventionally
    // take precedence over it and a value from the developer's desktop could hide the one under
    // test.
    explicit LocaleGuard(const char* locale) {
        for (const char* name : kNames) {
            const char* old = std::getenv(name);
            saved_.push_back(old ? std::optional<std::string>(old) : std::nullopt);
            ::unsetenv(name);
        }
        ::setenv("LANG", locale, 1);
    }
    ~LocaleGuard() {
        // The constructor saved one entry per name, even for unset ones, so both lists pair up by
        // index.
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            if (saved_[i])
                ::setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kNames[i]);
    }

private:
    static constexpr const char* kNames[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Runs a console in a headless app with the shipped assets and drives it frame by frame. Members
// are destroyed in reverse order, so the app is gone before the log capture and the temporary
// folder declared above it.
class DebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        DebugController::SetDebuggingPermitted(true);
        engine::Application::SetPersistentDataPath((temp / "save").string());
        engine::Time::SetTimeScale(1);
    }
    // The time scale, the pointer and the panels' visibility are global and would reach the next
    // test. The mouse is released far outside the window so that it hovers over nothing.
    void TearDown() override {
        engine::Time::SetTimeScale(1);
        engine::Input::InjectMouse(engine::Vector2(-100, -100), 0, false);
        engine::Gui::SetVisible(false);
    }

    DebugController* Spawn() {
        auto* go = engine::GameObject::Create("DebugConsole");
        console = go->AddComponent<DebugController>();
        // Recording has to be on before the first drawn frame, or ButtonCenter would have no
        // positions to return.
        console->SetRecordButtons(true);
        app.Step();  // Start: subscribes, reads the captions
        app.Step();  // the first drawn frame records the buttons
        return console;
    }

    // A click on a console button, as a player makes it: press, release a frame later, and
    // one more frame that draws what the click changed.
    void Press(const std::string& id) {
        // Positions come from the last drawn frame, so a test that changes the layout must step
        // once before pressing. A failed ASSERT leaves only this helper, and the calling test goes
        // on.
        const auto at = console->ButtonCenter(id);
        ASSERT_TRUE(at) << "no button " << id << " in the last frame";
        engine::Input::InjectMouse(*at, 0, true);
        app.Step();
        engine::Input::InjectMouse(*at, 0, false);
        app.Step();
        app.Step();
    }

    testsupport::TempFolder temp{"streetcrew-debug"};
    testsupport::LogCapture quiet{LogType::Info};  // the console's own log lines stay off stderr
    engine::HeadlessApp app;
    testsupport::DataPathGuard assets;
    DebugController* console = nullptr;
};

TEST_F(DebugConsoleTest, CapturesEveryLogWithItsTypeCountAndColour) {
    Spawn();
    // Drops whatever was logged while the console started, so that the expected totals count from
    // zero.
    console->ClearLogs();
    struct Case {
        LogType type;
        const char* text;
        int info, warning, error, fatal;
        Color colour;  // of the frame-rate button afterwards
    };
    // An assertion counts as Fatal and leaves the colour; an exception counts as an Error.
    const Case cases[] = {
        {LogType::Info, "Info", 1, 0, 0, 0, Color::white()},
        {LogType::Assert, "Fatal", 1, 0, 0, 1, Color::white()},
        {LogType::Warning, "Warning", 1, 1, 0, 1, Color::yellow()},
        {LogType::Exception, "Error", 1, 1, 1, 1, Color::red()},
        {LogType::Warning, "Warning", 1, 2, 1, 1, Color::red()},
        {LogType::Error, "Error", 1, 2, 2, 1, Color::red()},
    };
    // Numbers the messages and, as n + 1, gives the expected length of the log. The counts in the
    // cases are running totals: the second warning, for example, expects 1 info, 2 warnings, 1
    // error and 1 fatal.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        switch (c.type) {
            case LogType::Info:
                engine::Log::Info("message " + std::to_string(n));
                break;
            case LogType::Warning:
                engine::Log::Warning("message " + std::to_string(n));
                break;
            case LogType::Error:
                engine::Log::Error("message " + std::to_string(n));
                break;
            case LogType::Assert:
                engine::Log::Assertion("message " + std::to_string(n));
                break;
            case LogType::Exception:
                engine::Log::Exception(std::runtime_error("message " + std::to_string(n)));
                break;
        }
        ASSERT_EQ(console->logInformations().size(), static_cast<std::size_t>(n + 1));
        const Runtime::LogData& entry = console->logInformations().back();
        EXPECT_EQ(entry.type, c.text);
        EXPECT_NE(entry.message.find("message " + std::to_string(n)), std::string::npos);
        // The time depends on when the test runs, so only its length is checked.
        EXPECT_EQ(entry.time.size(), 8u);
        EXPECT_EQ(entry.showName, "[" + entry.type + "] [" + entry.time + "] " + entry.message);
        EXPECT_EQ(console->infoLogCount(), c.info);
        EXPECT_EQ(console->warningLogCount(), c.warning);
        EXPECT_EQ(console->errorLogCount(), c.error);
        EXPECT_EQ(console->fatalLogCount(), c.fatal);
        // The colour follows the worst entry so far and does not fall back: the warning logged
        // after the exception leaves the button red.
        EXPECT_EQ(console->fpsColor(), c.colour);
        ++n;
    }
}

// Covers an assertion with no other entry before it, where the colour can come from nothing else.
TEST_F(DebugConsoleTest, AnAssertionAloneLeavesTheButtonWhite) {
    Spawn();
    console->ClearLogs();
    engine::Log::Assertion("broken invariant");
    EXPECT_EQ(console->fatalLogCount(), 1);
    EXPECT_EQ(console->fpsColor(), Color::white());
    EXPECT_EQ(console->logInformations().back().type, "Fatal");
}

TEST_F(DebugConsoleTest, FiltersHideOnlyTheirTypeAndTheCountersKeepCounting) {
    Spawn();
    console->SetExpansion(true);
    // The clear button can be found only after a frame has been drawn in the expanded layout.
    app.Step();
    Press("clear");
    EXPECT_TRUE(console->logInformations().empty());
    engine::Log::Info("a");
    engine::Log::Warning("b");
    engine::Log::Error("c");
    engine::Log::Assertion("d");
    app.Step();
    Press("filter0");  // the Info toggle, as drawn
    EXPECT_FALSE(console->showInfoLog());
    // Logged while Info is hidden, this entry is still stored and counted: with "a" it makes 2.
    engine::Log::Info("e");
    std::vector<std::string> shown;
    for (const auto* entry : console->VisibleLogs()) shown.push_back(entry->type);
    EXPECT_EQ(shown, (std::vector<std::string>{"Warning", "Error", "Fatal"}));
    EXPECT_EQ(console->infoLogCount(), 2);
    console->SetShowWarningLog(false);
    console->SetShowInfoLog(true);
    shown.clear();
    for (const auto* entry : console->VisibleLogs()) shown.push_back(entry->type);
    // Filters work on the view and not on the stored log. With Info back and Warning hidden, "a",
    // "c", "d" and "e" appear in the order they were logged, including the one that arrived while
    // its type was hidden.
    EXPECT_EQ(shown, (std::vector<std::string>{"Info", "Error", "Fatal", "Info"}));

    Press("clear");
    EXPECT_TRUE(console->logInformations().empty());
    EXPECT_EQ(
        console->infoLogCount() + console->warningLogCount() + console->errorLogCount() + console->fatalLogCount(), 0);
    // An index of -1 means that no entry is selected; clearing must also drop the selection, which
    // would otherwise refer to an entry that is gone.
    EXPECT_EQ(console->currentLogIndex(), -1);
    EXPECT_EQ(console->fpsColor(), Color::white());
}

TEST_F(DebugConsoleTest, TheFrameRateButtonExpandsAndShrinksAndTheTabsSwitch) {
    Spawn();
    EXPECT_FALSE(console->expansion());
    EXPECT_EQ(console->windowRect().width, 100);
    EXPECT_EQ(console->windowRect().height, 60);
    // The collapsed window draws no tabs, so the lookup returns an empty result.
    EXPECT_FALSE(console->ButtonCenter("tab0"));
    Press("fps");
    EXPECT_TRUE(console->expansion());
    EXPECT_EQ(console->windowRect().width, 700);
    EXPECT_EQ(console->windowRect().height, 360);
    // The number in a button's id is the value of the DebugType it selects. From the second press
    // on, each one has to leave the tab chosen just before, so a button that does nothing is
    // noticed.
    for (int tab = 7; tab >= 0; --tab) {
        Press("tab" + std::to_string(tab));
        EXPECT_EQ(console->debugType(), static_cast<DebugType>(tab));
    }
    Press("fps");
    EXPECT_FALSE(console->expansion());
    EXPECT_EQ(console->windowRect().width, 100);
}

TEST_F(DebugConsoleTest, TheTimeScaleButtonsChangeTheGameClock) {
    Spawn();
    console->SetExpansion(true);
    console->SetDebugType(DebugType::Time);
    app.Step();
    // Listed in button order: timescale0 gives 0.1 and timescale6 gives 10.
    const float scales[] = {0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        Press("timescale" + std::to_string(i));
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), scales[i]);
    }
    Press("timescale4");  // 2x
    // Read after the press, whose own three frames also move the clock. Ten frames of 0.02 s at
    // double speed then add 10 x 0.02 x 2 = 0.4 s.
    const float before = engine::Time::time();
    app.RunFrames(10, 0.02f);
    EXPECT_NEAR(engine::Time::time() - before, 0.4f, 1e-3f);
}

TEST_F(DebugConsoleTest, ScreenShotNameUsesTheTwelveHourClock) {
    std::tm t{};
    // std::tm counts years from 1900 and months from 0, so these fields mean 2 March 2026. Hour 15
    // becomes 03 in the name, giving 20260302 followed by 030405.
    t.tm_year = 2026 - 1900;
    t.tm_mon = 2;
    t.tm_mday = 2;
    t.tm_hour = 15;
    t.tm_min = 4;
    t.tm_sec = 5;
    EXPECT_EQ(DebugController::ScreenShotFileName(t), "ScreenShotImage_20260302030405.png");
    // Three in the afternoon and three in the night share the name; the second shot keeps both.
    const fs::path folder = temp / "shots";
    fs::create_directories(folder);
    EXPECT_EQ(DebugController::ScreenShotPath(folder, t), folder / "ScreenShotImage_20260302030405.png");
    // Asking for a path reserves nothing. Only a file that exists on disk makes the next shot of
    // the same second take the suffix _2.
    std::ofstream(folder / "ScreenShotImage_20260302030405.png") << "x";
    EXPECT_EQ(DebugController::ScreenShotPath(folder, t), folder / "ScreenShotImage_20260302030405_2.png");
}

TEST_F(DebugConsoleTest, TheScreenShotButtonWritesAFrameWithoutTheConsoleToThePicturesFolder) {
    PicturesGuard pictures(temp / "Pictures");
    Spawn();
    console->SetExpansion(true);
    console->SetDebugType(DebugType::Screen);
    app.Step();
    const auto at = console->ButtonCenter("screenshot");
    ASSERT_TRUE(at);
    // The click is spelled out here because Press runs three frames in one go, and this test has
    // to look at the console between them.
    engine::Input::InjectMouse(*at, 0, true);
    app.Step();
    engine::Input::InjectMouse(*at, 0, false);
    app.Step();  // the button fires after this frame's console is drawn
    // Remembered so that the next frame can be shown to have skipped the console: the number must
    // stay the same during the capture and grow only in the frame after it.
    const int pressedFrame = console->lastDrawnFrame();
    EXPECT_FALSE(console->AllowDebugging);
    app.Step();  // the captured frame: drawn without the console, which comes back at its end
    EXPECT_EQ(console->lastDrawnFrame(), pressedFrame);
    EXPECT_TRUE(console->AllowDebugging);
    app.Step();
    EXPECT_GT(console->lastDrawnFrame(), pressedFrame);

    const fs::path folder = temp / "Pictures" / "ScreenShot";
    ASSERT_TRUE(fs::is_directory(folder));
    int files = 0;
    for (const auto& file : fs::directory_iterator(folder)) {
        ++files;
        const std::string name = file.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this tests for the
        // prefix.
        EXPECT_EQ(name.rfind("ScreenShotImage_", 0), 0u) << name;
        // The real name carries the current time, so it is compared by length with a sample name.
        EXPECT_EQ(name.size(), std::string("ScreenShotImage_20260302030405.png").size()) << name;
        // The signature of a PNG file alone takes 8 bytes, so the file must hold more than that.
        EXPECT_GT(fs::file_size(file.path()), 8u);
    }
    EXPECT_EQ(files, 1);
}

TEST_F(DebugConsoleTest, WithoutThePicturesFolderShotsGoToTheDataFolder) {
    // The guard serves here to put the variable back afterwards; the test itself needs it unset,
    // which the next line does.
    PicturesGuard pictures(temp / "Pictures");
    ::unsetenv("XDG_PICTURES_DIR");
    // The pictures folder can also be named in the user's configuration directory, so that is
    // pointed at a folder that does not exist. The result is checked with EXPECT, which does not
    // return, so the lines that restore the variable run even after a mismatch.
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const std::string previous = config ? config : "";
    ::setenv("XDG_CONFIG_HOME", (temp / "no-config").c_str(), 1);
    EXPECT_EQ(DebugController::ScreenShotFolder(), fs::path(engine::Application::persistentDataPath()) / "ScreenShot");
    if (config)
        ::setenv("XDG_CONFIG_HOME", previous.c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(DebugConsoleTest, AMissingLocalisationAssetSwitchesTheConsoleOff) {
    // Replaces the fixture's data path with the temporary folder, which has no localisation file.
    // It must be in place before Spawn, because the captions are read in the console's first
    // frame.
    testsupport::DataPathGuard empty(temp.str());
    testsupport::LogCapture errors;
    Spawn();
    EXPECT_FALSE(console->AllowDebugging);
    EXPECT_TRUE(errors.Contains(DebugController::MISSING_LOCALIZATION));
    // The value -1 means that no frame was ever drawn. It must still hold after the warning below,
    // so a new log entry does not bring the console back.
    EXPECT_EQ(console->lastDrawnFrame(), -1);
    engine::Log::Warning("still listening");
    app.Step();
    EXPECT_EQ(console->lastDrawnFrame(), -1);
}

TEST_F(DebugConsoleTest, ABrokenLocalisationAssetSwitchesItOffNamingTheFile) {
    fs::create_directories(temp / "Resources");
    // The second key is a number where text is expected. The error must name the file and the
    // place as a path into the JSON: /LanguageKey/1 is the element at index 1.
    std::ofstream(temp / "Resources" / "LocalizationData.json") << R"({"LanguageKey": ["Title", 3]})";
    testsupport::DataPathGuard broken(temp.str());
    testsupport::LogCapture errors;
    Spawn();
    EXPECT_FALSE(console->AllowDebugging);
    ASSERT_FALSE(errors.messages().empty());
    EXPECT_NE(errors.messages().back().text.find("LocalizationData.json"), std::string::npos);
    EXPECT_NE(errors.messages().back().text.find("/LanguageKey/1"), std::string::npos);
}

TEST_F(DebugConsoleTest, WithoutAFontForTheChineseCaptionsItSpeaksEnglishWithAWarning) {
    // The content's own console font wins over the system's; this one has no Chinese.
    const fs::path source = fs::path(STREETCREW_SOURCE_DIR) / "assets" / "Resources";
    fs::create_directories(temp / "Resources" / "Fonts");
    fs::copy_file(source / "LocalizationData.json", temp / "Resources" / "LocalizationData.json");
    fs::copy_file(source / "Fonts" / "DejaVuSans.ttf", temp / "Resources" / "Fonts" / "DejaVuSans.ttf");
    // The same font is copied a second time under the name of the console's Chinese font, so the
    // file is found but has none of the glyphs needed.
    fs::copy_file(source / "Fonts" / "DejaVuSans.ttf", temp / "Resources" / "Fonts" / "WenQuanYiMicroHei-Console.ttf");
    testsupport::DataPathGuard content(temp.str());
    testsupport::LogCapture warnings(LogType::Warning);
    LocaleGuard chinese("zh_CN.UTF-8");
    Spawn();
    EXPECT_TRUE(console->AllowDebugging);
    // The asset keeps the language it names; only the console's own choice falls back to English.
    EXPECT_EQ(console->localization()->Language, Runtime::LanguageType::Chinese);
    EXPECT_EQ(console->language(), Runtime::LanguageType::English);
    EXPECT_EQ(console->Caption(0), "Debug Console");
    EXPECT_TRUE(warnings.Contains("English captions")) << ::testing::PrintToString(warnings.texts());
    // The missing font costs only the language: the console was still drawn in the latest frame.
    EXPECT_EQ(console->lastDrawnFrame(), engine::Time::frameCount());
}

TEST_F(DebugConsoleTest, TheShippedCaptionsAreChineseWhereTheFontIsThere) {
    LocaleGuard chinese("zh_TW.UTF-8");
    Spawn();
    // Which fonts are installed depends on the machine, so without a Chinese one there is nothing
    // to check.
    if (console->language() != Runtime::LanguageType::Chinese) GTEST_SKIP() << "no Chinese font on this machine";
    EXPECT_EQ(console->Caption(0), "调试控制台");
}

// The captions follow the system's locale: English on every desktop that is not Chinese, even
// though the shipped asset names Chinese and a font for it may be there.
TEST_F(DebugConsoleTest, TheCaptionsAreEnglishUnlessTheLocaleIsChinese) {
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8", "C", "ja_JP.UTF-8"}) {
        // Lives for one turn of the loop, so the variables are restored before the next locale is
        // set.
        LocaleGuard guard(locale);
        EXPECT_EQ(DebugController::LanguageFor(engine::GetSystemLanguage()), Runtime::LanguageType::English) << locale;
    }
    // The bare language code and the form with a hyphen count as Chinese too.
    for (const char* locale : {"zh", "zh_CN.UTF-8", "zh_TW", "zh-HK"}) {
        LocaleGuard guard(locale);
        EXPECT_EQ(DebugController::LanguageFor(engine::GetSystemLanguage()), Runtime::LanguageType::Chinese) << locale;
    }
    LocaleGuard english("en_GB.UTF-8");
    Spawn();
    EXPECT_EQ(console->language(), Runtime::LanguageType::English);
    EXPECT_EQ(console->Caption(0), "Debug Console");
}

TEST_F(DebugConsoleTest, F1TogglesTheConsoleAndTheEnginePanelsMoveToF2) {
    engine::Gui::SetVisible(false);
    Spawn();
    EXPECT_TRUE(console->shown());
    EXPECT_EQ(engine::Gui::toggleKey(), engine::KeyCode::F2);
    // One tap is a frame with the key down and a frame with it up. Without the release, the next
    // tap of the same key would not be a new press.
    const auto tap = [&](engine::KeyCode key) {
        engine::Input::InjectKey(key, true);
        app.Step();
        engine::Input::InjectKey(key, false);
        app.Step();
    };
    tap(engine::KeyCode::F1);
    EXPECT_FALSE(console->shown());
    EXPECT_FALSE(engine::Gui::visible());
    // With nothing of it on screen the GUI does no work at all.
    const int drawn = engine::Gui::framesDrawn();
    app.Step();
    app.Step();
    EXPECT_EQ(engine::Gui::framesDrawn(), drawn);
    tap(engine::KeyCode::F2);
    EXPECT_GT(engine::Gui::framesDrawn(), drawn);
    EXPECT_TRUE(engine::Gui::visible());
    EXPECT_FALSE(console->shown());
    tap(engine::KeyCode::F1);
    EXPECT_TRUE(console->shown());
    // Three fingers down at once toggle it too.
    for (int finger = 0; finger < 3; ++finger)
        engine::Input::InjectTouch(finger, engine::TouchAction::Down, engine::Vector2(200.0f + finger * 40, 500));
    // The touch toggles on the frame in which the third finger is down. Holding the fingers for
    // another frame, or lifting them, must not toggle again.
    app.Step();
    EXPECT_FALSE(console->shown());
    app.Step();
    EXPECT_FALSE(console->shown());  // held fingers are no new tap
    for (int finger = 0; finger < 3; ++finger)
        engine::Input::InjectTouch(finger, engine::TouchAction::Up, engine::Vector2(200.0f + finger * 40, 500));
    app.Step();
    EXPECT_FALSE(console->shown());
    // Gone, the console gives F1 back to the panels.
    engine::Object::Destroy(console->gameObject());
    app.Step();
    EXPECT_EQ(engine::Gui::toggleKey(), engine::KeyCode::F1);
}

TEST_F(DebugConsoleTest, AReleaseBuildWithoutTheFlagRunsNoConsole) {
    // Must come before Spawn, since the console decides in its first frame whether to run.
    DebugController::SetDebuggingPermitted(false);
    Spawn();
    EXPECT_FALSE(console->AllowDebugging);
    engine::Log::Error("nobody listens");
    EXPECT_TRUE(console->logInformations().empty());
    EXPECT_EQ(console->lastDrawnFrame(), -1);
    // A console that never started must not claim F1, so the key stays with the engine panels.
    EXPECT_EQ(engine::Gui::toggleKey(), engine::KeyCode::F1);
    const int drawn = engine::Gui::framesDrawn();
    app.Step();
    EXPECT_EQ(engine::Gui::framesDrawn(), drawn);  // the hidden GUI does not run
    // The flag is static and would otherwise stay off for tests outside this fixture, whose SetUp
    // turns it on again.
    DebugController::SetDebuggingPermitted(true);
}

TEST(LocalizationTest, CaptionsFallBackToTheKeyAndOutsideTheKeysToNone) {
    // Three keys but one English caption: index 0 gives "Alpha", index 1 falls back to its key
    // "B", and 3 and -1 lie outside the keys and give "<None>". The overload with a language
    // ignores the asset's own setting, so index 2 gives the Chinese caption.
    const auto asset = Runtime::Localization::FromJson(
        R"({"Language": "English", "LanguageKey": ["A", "B", "C"], "LanguageChinese": ["甲", "乙", "丙"], "LanguageEnglish": ["Alpha"]})",
        "test.json");
    EXPECT_EQ(asset->Language, Runtime::LanguageType::English);
    EXPECT_EQ(asset->LanguageValue(0), "Alpha");
    EXPECT_EQ(asset->LanguageValue(1), "B");
    EXPECT_EQ(asset->LanguageValue(3), "<None>");
    EXPECT_EQ(asset->LanguageValue(-1), "<None>");
    EXPECT_EQ(asset->LanguageValue(2, Runtime::LanguageType::Chinese), "丙");
    // An unknown language name is an error and does not fall back to a default.
    EXPECT_THROW(Runtime::Localization::FromJson(R"({"Language": "Klingon"})", "test.json"), std::exception);
}

TEST(LocalizationTest, TheShippedAssetHasBothLanguagesAtEveryCaptionTheConsoleUses) {
    testsupport::DataPathGuard assets;
    std::ifstream in(std::string(STREETCREW_SOURCE_DIR) + "/assets/Resources/LocalizationData.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto asset = Runtime::Localization::FromJson(text.str(), "LocalizationData.json");
    // The indices leave out 3, 16 to 22 and 32 to 39, which may therefore be blank. A console
    // change that uses a new caption needs its index added here.
    const int used[] = {0,  1,  2,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 23, 24, 25, 26, 27, 28, 29, 30, 31,
                        40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63,
                        64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85};
    for (int i : used) {
        SCOPED_TRACE(i);
        // Checks the lists directly, because LanguageValue would hide a missing caption behind its
        // key. The ASSERTs stop the test before an index past the end is read.
        ASSERT_LT(static_cast<std::size_t>(i), asset->LanguageChinese.size());
        ASSERT_LT(static_cast<std::size_t>(i), asset->LanguageEnglish.size());
        EXPECT_FALSE(asset->LanguageChinese[static_cast<std::size_t>(i)].empty());
        EXPECT_FALSE(asset->LanguageEnglish[static_cast<std::size_t>(i)].empty());
    }
}

}  // namespace
