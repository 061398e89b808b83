/*
 * Checks clip loading, the playing state of AudioSource and the sample output of AudioMixer. The
 * fixture tests play through AudioSystem and move time forward by running frames of a headless
 * app, so playback is measured in game time and not by waiting. The mixer test needs no app: it
 * calls Mix itself and counts output frames.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Resources.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"

using namespace engine;

namespace {

// Builds a mono clip of one constant value, so mixed samples can be predicted even after
// resampling. Tone(0.5f) holds 500 samples at 1000 Hz.
std::shared_ptr<AudioClip> Tone(float seconds, int rate = 1000, float value = 0.5f) {
    return std::make_shared<AudioClip>("tone", rate, 1,
                                       std::vector<float>(static_cast<std::size_t>(seconds * rate), value));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
        AudioSystem::Initialize(true);
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip, bool loop = false) {
        auto* s = GameObject::Create("Speaker")->AddComponent<AudioSource>();
        // Switched off before the clip is set, so nothing sounds until a test calls Play.
        s->SetPlayOnAwake(false);
        s->SetClip(std::move(clip));
        s->SetLoop(loop);
        return s;
    }
    HeadlessApp app;
};

TEST_F(AudioTest, ShippedClipsLoadFromResources) {
    struct Case {
        const char* path;
        float minLength, maxLength;
    } cases[] = {{"Audio/bgm_game", 3.5f, 6},
                 {"Audio/hit", 0.05f, 0.5f},
                 {"Audio/gun_shot", 0.05f, 0.6f},
                 {"Audio/level_complete", 0.3f, 2},
                 {"Audio/claim", 0.1f, 1}};
    for (const Case& c : cases) {
        auto clip = Resources::Load<AudioClip>(c.path);
        ASSERT_NE(clip, nullptr) << c.path;
        EXPECT_EQ(clip->frequency(), 22050) << c.path;
        EXPECT_EQ(clip->channels(), 1) << c.path;
        EXPECT_GE(clip->length(), c.minLength) << c.path;
        EXPECT_LE(clip->length(), c.maxLength) << c.path;
        // A clip is named after the last part of its path: "Audio/hit" becomes "hit".
        EXPECT_EQ(clip->name(), std::filesystem::path(c.path).filename().string());
    }
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/none"), nullptr);
}

TEST_F(AudioTest, BrokenWavIsNullWithAnErrorNamingIt) {
    const std::string file = std::string(STREETCREW_BINARY_DIR) + "/broken_clip.wav";
    std::ofstream(file) << "RIFF not really";
    std::vector<std::string> errors;
    // The callback writes to a local vector, so it has to be unsubscribed before the test returns.
    // That and turning stderr back on come before the ASSERT below, which would otherwise leave
    // the test early with both still changed.
    int token = Log::Subscribe([&](const LogMessage& m) {
        if (m.type == LogType::Error) errors.push_back(m.text);
    });
    Log::SetStderrEnabled(false);
    EXPECT_EQ(AudioClip::LoadWavFile(file), nullptr);
    EXPECT_EQ(AudioClip::LoadWavFile(file + ".missing"), nullptr);
    Log::SetStderrEnabled(true);
    Log::Unsubscribe(token);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find(file), std::string::npos);
    EXPECT_NE(errors[1].find(file + ".missing"), std::string::npos);
}

TEST_F(AudioTest, NullDevicePlaybackEndsOnTheGameClock) {
    AudioSource* s = MakeSource(Tone(0.5f));
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    // Twenty frames of 0.02 s bring playback to about 0.4 s; the tolerance of 0.03 allows for one
    // frame either way. The next run reaches 0.6 s, past the clip's 0.5 s.
    app.RunFor(0.4f, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.4f, 0.03f);
    app.RunFor(0.2f, 0.02f);
    EXPECT_FALSE(s->isPlaying());
    // A source that has run out reports time 0, not the length of its clip.
    EXPECT_FLOAT_EQ(s->time(), 0);
    // Play again restarts from the beginning.
    s->Play();
    app.RunFor(0.1f, 0.02f);
    s->Play();
    EXPECT_FLOAT_EQ(s->time(), 0);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioTest, LoopStopDisableAndTimeScale) {
    AudioSource* looped = MakeSource(Tone(0.2f), true);
    looped->Play();
    // Audio runs on unscaled time: a paused game still plays its music.
    Time::SetTimeScale(0);
    // One second covers the 0.2 s clip about five times, so time() below 0.2 shows that the
    // position wraps and does not keep growing.
    app.RunFor(1.0f, 0.02f);
    Time::SetTimeScale(1);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_LT(looped->time(), 0.2f);
    looped->Stop();
    EXPECT_FALSE(looped->isPlaying());

    AudioSource* s = MakeSource(Tone(5));
    s->Play();
    s->SetEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    s->Play();  // a disabled source stays silent
    EXPECT_FALSE(s->isPlaying());
    // Playing has to work again here, so that the clip change below has something to stop.
    s->SetEnabled(true);
    s->Play();
    s->SetClip(Tone(1));  // a new clip stops the old one
    EXPECT_FALSE(s->isPlaying());

    AudioSource* none = MakeSource(nullptr);
    none->Play();
    EXPECT_FALSE(none->isPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsWhenEnabled) {
    GameObject* go = GameObject::Create("Music");
    // Deactivated before the source is added, so the source is first enabled by SetActive(true),
    // when its clip is already in place. Play on awake is left at its default, which this test
    // shows to be on.
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->SetClip(Tone(1));
    EXPECT_FALSE(s->isPlaying());
    go->SetActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioMixer, MixesVolumeResamplesAndEndsOnTime) {
    AudioMixer mixer;
    auto voice = mixer.CreateVoice();
    // 100 frames at 1 kHz mixed at 2 kHz stereo: 200 output frames of 0.5 * 0.5 on both sides.
    mixer.Play(voice, Tone(0.1f), 0.5f, false);
    std::vector<float> out(2 * 150);
    mixer.Mix(out.data(), 150, 2, 2000);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    // Samples are interleaved, so index 299 is the right side of frame 149, the last one in the
    // buffer.
    EXPECT_FLOAT_EQ(out[299], 0.25f);
    EXPECT_TRUE(mixer.IsPlaying(voice));
    // The first call used 150 of the 200 frames, so 50 remain and frame 49 is the last to sound.
    // The buffer still holds 0.25 from before, so the zero at frame 51 shows that Mix writes
    // silence after the end of a clip.
    mixer.Mix(out.data(), 150, 2, 2000);
    EXPECT_FLOAT_EQ(out[2 * 49], 0.25f);
    EXPECT_FLOAT_EQ(out[2 * 51], 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(voice));

    // Two loud voices clip at full scale instead of wrapping.
    auto a = mixer.CreateVoice(), b = mixer.CreateVoice();
    mixer.Play(a, Tone(1, 1000, 0.8f), 1, true);
    mixer.Play(b, Tone(1, 1000, 0.8f), 1, true);
    // The sum is 0.8 + 0.8 = 1.6, which is held at 1.0.
    mixer.Mix(out.data(), 10, 1, 1000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // The first voice still exists but has ended, so it is not counted.
    EXPECT_EQ(mixer.playingCount(), 2);
    mixer.DestroyVoice(a);
    // A destroyed voice can still be asked about, and it reports that it is not playing.
    EXPECT_FALSE(mixer.IsPlaying(a));
}

}  // namespace
