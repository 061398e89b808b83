/*
 * Checks where a vibration request ends up: at the rumble device if one is attached, otherwise at
 * the Android bridge, otherwise nowhere. The fixture's haptics log records the first route and a
 * fake bridge records the second, so a test can compare both. Patterns on the rumble device
 * advance with the frames, which is why those tests run the clock in small steps. The installed
 * bridge is process-wide and is removed after each test.
 */
#include "game/ui/Vibration.h"

#include <gtest/gtest.h>

#include "engine/input/Haptics.h"
#include "engine/platform/AndroidBridge.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

// Writes the vibration calls as text, in order, into a vector owned by the test; that vector must
// outlive any call made through the bridge. The other overrides are inert answers the interface
// demands.
struct VibratorBridge : engine::AndroidBridge {
    std::vector<std::string>* calls;
    explicit VibratorBridge(std::vector<std::string>* c) : calls(c) {}
    std::string CallString(const std::string&, bool) override { return {}; }
    int CallInt(const std::string&) override { return 0; }
    bool CallBool(const std::string&) override { return false; }
    void CallVoid(const std::string&, const int*, bool) override {}
    void Share(const std::string&, const std::string&) override {}
    void Vibrate(std::int64_t ms) override { calls->push_back("vibrate " + std::to_string(ms)); }
    void VibratePattern(const std::vector<std::int64_t>& p, int repeat) override {
        // Keeps the number of steps and the repeat index, not the durations: {0, 100, 50, 100}
        // with repeat 1 reads "pattern 4 1".
        calls->push_back("pattern " + std::to_string(p.size()) + " " + std::to_string(repeat));
    }
    void VibrateDefault() override { calls->push_back("vibrate"); }
    void CancelVibration() override { calls->push_back("cancel"); }
};

class VibrationTest : public uitest::UiFixture {
protected:
    void TearDown() override {
        engine::AndroidBridge::Install(nullptr);
        UiFixture::TearDown();
    }
};

TEST_F(VibrationTest, DurationsAreTheNamedOnes) {
    EXPECT_EQ(Vibration::WEAK, 50);
    EXPECT_EQ(Vibration::MEDIUM, 200);
    EXPECT_EQ(Vibration::LONG, 500);
    EXPECT_EQ(Vibration::EXTRA, 1000);
    EXPECT_FALSE(Vibration::IsIOS());
}

TEST_F(VibrationTest, ARumbleDeviceGoesFirst) {
    std::vector<std::string> bridgeCalls;
    engine::AndroidBridge::Install(std::make_unique<VibratorBridge>(&bridgeCalls));
    Vibration::Vibrate(Vibration::EXTRA);
    Vibration::Vibrate();
    Vibration::Vibrate(0);
    // The call without an argument rumbles for 200 ms, the MEDIUM length, and the zero-length one
    // reaches no device, so three calls leave two entries.
    EXPECT_EQ(haptics->rumbles, (std::vector<std::uint32_t>{1000, 200}));
    EXPECT_TRUE(bridgeCalls.empty());
}

TEST_F(VibrationTest, WithoutARumbleDeviceTheAndroidVibratorIsAsked) {
    // The device stays installed but now reports itself unavailable, which is what opens the way
    // to the bridge.
    haptics->attached = false;
    EXPECT_FALSE(Vibration::HasVibrator());
    EXPECT_FALSE(Vibration::IsAndroid());
    Vibration::Vibrate(Vibration::WEAK);  // a desktop without a controller: nothing at all
    std::vector<std::string> bridgeCalls;
    engine::AndroidBridge::Install(std::make_unique<VibratorBridge>(&bridgeCalls));
    EXPECT_TRUE(Vibration::HasVibrator());
    EXPECT_TRUE(Vibration::IsAndroid());
    Vibration::Vibrate(Vibration::WEAK);
    // Here the bridge gets its own default call, not the 200 ms the rumble device would be given.
    Vibration::Vibrate();
    Vibration::Vibrate({0, 100, 50, 100}, 1);
    Vibration::Cancel();
    EXPECT_EQ(bridgeCalls, (std::vector<std::string>{"vibrate 50", "vibrate", "pattern 4 1", "cancel"}));
    EXPECT_TRUE(haptics->rumbles.empty());
}

TEST_F(VibrationTest, APatternRumblesOnItsOnStepsAndRepeatsUntilCancelled) {
    // Pause 0, rumble 100, pause 50, rumble 100; loops from the pause at index 2.
    Vibration::Vibrate({0, 100, 50, 100}, 2);
    // The leading pause is 0, so the first rumble starts within the call, before any frame has
    // run.
    EXPECT_EQ(haptics->rumbles, (std::vector<std::uint32_t>{100}));
    RunFor(0.16f, 0.01f);  // 100 + 50 ms in: the second rumble
    EXPECT_EQ(haptics->rumbles.size(), 2u);
    // The second rumble ends at 250 ms, the looped pause at 300 ms, and 310 ms have now run, so
    // exactly one more rumble has begun.
    RunFor(0.15f, 0.01f);  // another pause and rumble of the loop
    EXPECT_EQ(haptics->rumbles.size(), 3u);
    Vibration::Cancel();
    EXPECT_FALSE(engine::Haptics::patternPlaying());
    // Left playing, the loop would have rumbled again at 450, 600 and 750 ms, all inside this
    // stretch.
    RunFor(0.5f, 0.01f);
    EXPECT_EQ(haptics->rumbles.size(), 3u);
    EXPECT_GE(haptics->stops, 1);
    // Without a repeat index it plays once.
    Vibration::Vibrate({10, 20}, -1);
    // The pattern is over after 30 ms; the rest of the 200 ms would expose an unwanted repeat.
    RunFor(0.2f, 0.01f);
    EXPECT_FALSE(engine::Haptics::patternPlaying());
    EXPECT_EQ(haptics->rumbles.size(), 4u);
}

TEST_F(VibrationTest, HeadlessRunsHaveNoRumbleDevice) {
    engine::Haptics::Install(nullptr);
    EXPECT_FALSE(engine::Haptics::available());
    EXPECT_FALSE(engine::Haptics::Rumble(50));
    // Has no expectation of its own: with neither device nor bridge the call simply has to return.
    Vibration::Vibrate(Vibration::WEAK);
}

}  // namespace
