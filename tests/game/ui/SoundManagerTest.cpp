/*
 * Drives the sound manager without a sound card and reads the outcome from the sources, the
 * mixer's voice count and the mixed samples. Make wires a manager to clips of constant level, so
 * the output shows how many voices sound, and running the app's frames lets clips end. The mixer
 * is shared by the whole process, so the fixture initializes audio anew around each test. The last
 * two tests go further: one loads the shipped prefab, the other sends sound through SDL into a
 * file.
 */
#include "game/ui/SoundManager.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"

using namespace Runtime;

namespace {

// A constant level instead of a wave makes the mix predictable at any position, also after
// conversion from 8000 Hz to the output rate. Half a second gives 4000 samples on one channel.
std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds, float value) {
    const int rate = 8000;
    return std::make_shared<engine::AudioClip>(name, rate, 1,
                                               std::vector<float>(static_cast<std::size_t>(seconds * rate), value));
}

class SoundManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::AudioSystem::Initialize(true);
        app = std::make_unique<engine::HeadlessApp>();
    }
    void TearDown() override {
        app.reset();
        // Brings back audio without a device, whichever output the test had opened.
        engine::AudioSystem::Initialize(true);
    }

    // A manager with `aux` auxiliary sources, four effect clips and one music clip.
    SoundManager* Make(int aux) {
        engine::GameObject* go = engine::GameObject::Create("SoundManager");
        // Kept inactive while it is wired up. The manager indexes its clip lists on activation, so
        // sources and lists must be in place before SetActive(true); clips added to the lists
        // later would not be in the dictionaries.
        go->SetActive(false);
        auto* sm = go->AddComponent<SoundManager>();
        auto source = [&](const std::string& name) {
            auto* s = engine::GameObject::Create(name, go->transform())->AddComponent<engine::AudioSource>();
            // Sources must start only on the manager's request, or the voice counts in the tests
            // would not hold.
            s->SetPlayOnAwake(false);
            return s;
        };
        sm->musicPlayer = source("Music");
        sm->musicPlayer->SetLoop(true);
        sm->mainEffectPlayer = source("Effect");
        for (int i = 0; i < aux; ++i) sm->auxEffectPlayers.push_back(source("Aux" + std::to_string(i)));
        sm->musicClipList = {Tone("bgm", 2, 0.1f)};
        // The position in this list is the effect's index and must agree with the Effects values:
        // hit is 0, claim 2, gun 3. Tests also rely on the lengths when they run time past a
        // clip's end.
        sm->effectClipList = {Tone("hit", 0.3f, 0.25f), Tone("complete", 0.5f, 0.25f), Tone("claim", 0.3f, 0.25f),
                              Tone("gun", 0.2f, 0.25f)};
        go->SetActive(true);
        return sm;
    }

    // What the device would be handed for the next few frames of output.
    static std::vector<float> Mixed(int frames = 64) {
        // Interleaved stereo: 64 frames need 128 floats, and the first frame's left and right
        // samples are at 0 and 1.
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        engine::AudioSystem::mixer().Mix(out.data(), frames, 2, 44100);
        return out;
    }

    std::unique_ptr<engine::HeadlessApp> app;
};

TEST_F(SoundManagerTest, ClipsAreIndexedByListPosition) {
    SoundManager* sm = Make(1);
    EXPECT_EQ(sm->dictEffectClip.size(), 4u);
    EXPECT_EQ(sm->dictEffectClip.at(static_cast<int>(Effects::GUN_SHOT))->name(), "gun");
    EXPECT_EQ(sm->dictMusicClip.at(static_cast<int>(Musics::BGM_GAME))->name(), "bgm");
    // An index already used keeps its clip.
    EXPECT_FALSE(sm->AddEffect(0, Tone("other", 0.1f, 0.1f)));
    // Indices may leave gaps: 7 is accepted although the list ended at 3. The check after it makes
    // sure the refused clip did not replace "hit".
    EXPECT_TRUE(sm->AddEffect(7, Tone("extra", 0.1f, 0.1f)));
    EXPECT_EQ(sm->dictEffectClip.at(0)->name(), "hit");
}

// The main source is taken first, then the auxiliary ones in list order, so the second effect
// lands on auxiliary 0 and auxiliary 1 stays idle.
TEST_F(SoundManagerTest, TwoEffectsInOneFramePlayOnTheMainAndTheFirstAuxiliarySource) {
    SoundManager* sm = Make(2);
    sm->PlayEffect(Effects::HIT);
    sm->PlayEffect(Effects::CLAIM);
    EXPECT_TRUE(sm->mainEffectPlayer->isPlaying());
    EXPECT_EQ(sm->mainEffectPlayer->clip()->name(), "hit");
    EXPECT_TRUE(sm->auxEffectPlayers[0]->isPlaying());
    EXPECT_EQ(sm->auxEffectPlayers[0]->clip()->name(), "claim");
    EXPECT_FALSE(sm->auxEffectPlayers[1]->isPlaying());
    EXPECT_FALSE(sm->mainEffectPlayer->loop());
    // Both reach the mixer: two voices of 0.25 each.
    std::vector<float> out = Mixed();
    EXPECT_NEAR(out[0], 0.5f, 1e-4);
    EXPECT_NEAR(out[1], 0.5f, 1e-4);
}

TEST_F(SoundManagerTest, AnEffectIsDroppedWhenEverySourceIsBusy) {
    // No auxiliary sources, so the main one is the only place for an effect. The second request
    // neither interrupts the first nor waits for its turn.
    SoundManager* sm = Make(0);
    sm->PlayEffect(Effects::HIT);
    sm->PlayEffect(Effects::CLAIM);
    EXPECT_EQ(sm->mainEffectPlayer->clip()->name(), "hit");
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 1);
    // Once the hit has ended the source takes the next effect.
    app->RunFor(0.4f);
    // The hit lasts 0.3 s, so 0.4 s of frames see it out. The source is idle here, which shows
    // that the dropped claim was not queued.
    EXPECT_FALSE(sm->mainEffectPlayer->isPlaying());
    sm->PlayEffect(static_cast<int>(Effects::CLAIM), true);
    EXPECT_EQ(sm->mainEffectPlayer->clip()->name(), "claim");
    EXPECT_TRUE(sm->mainEffectPlayer->loop());
}

// A burst of one clip takes at most the clip's voices, leaving sources free for other sounds
// and keeping the sum of the burst within full scale.
TEST_F(SoundManagerTest, AClipPlaysOnAtMostItsVoicesAtOnce) {
    // One main and five auxiliary sources could take all six hits, so only the limit per clip can
    // hold the count at 3.
    SoundManager* sm = Make(5);
    sm->_MaxVoicesPerClip = 3;
    for (int i = 0; i < 6; ++i) sm->PlayEffect(Effects::HIT);
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 3);
    sm->PlayEffect(Effects::CLAIM);
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 4);
    // Three hits and one claim of 0.25 each add up to 1.0, exactly full scale.
    EXPECT_NEAR(Mixed()[0], 4 * 0.25f, 1e-4);
    // Once the hits end, the clip may play again.
    app->RunFor(0.35f);
    sm->PlayEffect(Effects::HIT);
    EXPECT_TRUE(sm->mainEffectPlayer->isPlaying());
    EXPECT_EQ(sm->mainEffectPlayer->clip()->name(), "hit");
}

TEST_F(SoundManagerTest, StoppingAnEffectStopsEverySourceHoldingItsClip) {
    SoundManager* sm = Make(3);
    sm->PlayEffect(Effects::HIT);
    sm->PlayEffect(Effects::GUN_SHOT);
    sm->PlayEffect(Effects::HIT);
    // The hits sit on the main source and auxiliary 1 with the gun shot between them, so the stop
    // has to go through every source and pass over the one with another clip.
    sm->StopEffect(Effects::HIT);
    EXPECT_FALSE(sm->mainEffectPlayer->isPlaying());
    EXPECT_TRUE(sm->auxEffectPlayers[0]->isPlaying());
    EXPECT_FALSE(sm->auxEffectPlayers[1]->isPlaying());
    sm->StopEffect(99);  // no clip: nothing
    EXPECT_TRUE(sm->auxEffectPlayers[0]->isPlaying());
    // Without an argument every effect stops, whatever its clip.
    sm->StopEffect();
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 0);
}

// IsMusicPlaying tells which clip is assigned, not whether it can be heard: it is false before the
// first PlayMusic and still true after StopMusic. Whether music sounds is answered by the source's
// isPlaying.
TEST_F(SoundManagerTest, MusicStaysTheAssignedClipAfterItStops) {
    SoundManager* sm = Make(1);
    EXPECT_FALSE(sm->IsMusicPlaying(Musics::BGM_GAME));
    sm->PlayMusic(Musics::BGM_GAME);
    EXPECT_TRUE(sm->musicPlayer->isPlaying());
    EXPECT_TRUE(sm->musicPlayer->loop());
    // The clip is 2 s long, so after 3 s only looping can keep it playing.
    app->RunFor(3);  // loops past the clip's end
    EXPECT_TRUE(sm->musicPlayer->isPlaying());
    sm->StopMusic();
    EXPECT_FALSE(sm->musicPlayer->isPlaying());
    EXPECT_TRUE(sm->IsMusicPlaying(Musics::BGM_GAME));
    EXPECT_FALSE(sm->IsMusicPlaying(3));
}

// Effects fill 0 to 3 and music only 0, so this tries one past the end of each and a negative
// index. Such a request is ignored and takes up no source.
TEST_F(SoundManagerTest, IndicesWithoutAClipPlayNothing) {
    SoundManager* sm = Make(1);
    sm->PlayEffect(4, false);
    sm->PlayEffect(-1, false);
    sm->PlayMusic(1);
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 0);
}

// The pitch setters change the volume of the sources: effects on the main and auxiliary ones,
// music on its own.
TEST_F(SoundManagerTest, VolumesGoToEverySourceOfTheirKind) {
    SoundManager* sm = Make(2);
    sm->SetEffectPicth(0.5f);
    sm->SetMusicPitch(0.2f);
    EXPECT_FLOAT_EQ(sm->GetEffectPitch(), 0.5f);
    EXPECT_FLOAT_EQ(sm->GetMusicPitch(), 0.2f);
    EXPECT_FLOAT_EQ(sm->auxEffectPlayers[1]->volume(), 0.5f);
    EXPECT_FLOAT_EQ(sm->musicPlayer->volume(), 0.2f);
    sm->PlayEffect(Effects::HIT);
    // A level of 0.25 at volume 0.5 gives 0.125. No music was started, so it adds nothing.
    EXPECT_NEAR(Mixed()[0], 0.125f, 1e-4);
}

TEST_F(SoundManagerTest, ThePlayersSwitchesSilenceAndRestoreAtOnce) {
    SoundManager* sm = Make(1);
    sm->PlayMusic(Musics::BGM_GAME);
    // Looped, so it cannot end by itself and the silence below must come from the switch.
    sm->PlayEffect(static_cast<int>(Effects::HIT), true);
    sm->SetMusicOn(false);
    sm->SetSoundOn(false);
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 0);
    // While off: the music only takes its clip, effects play nowhere.
    sm->PlayMusic(Musics::BGM_GAME);
    sm->PlayEffect(Effects::CLAIM);
    EXPECT_TRUE(sm->IsMusicPlaying(Musics::BGM_GAME));
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 0);
    EXPECT_NEAR(Mixed()[0], 0.0f, 1e-6);

    // The music resumes from its assigned clip without another PlayMusic call.
    sm->SetMusicOn(true);
    EXPECT_TRUE(sm->musicPlayer->isPlaying());
    sm->SetSoundOn(true);
    // The claim gets the main source, so the looping hit had given it up when sound went off and
    // did not come back when it went on.
    sm->PlayEffect(Effects::CLAIM);
    EXPECT_TRUE(sm->mainEffectPlayer->isPlaying());
    EXPECT_EQ(sm->mainEffectPlayer->clip()->name(), "claim");
    // Music switched on with nothing assigned yet stays quiet.
    SoundManager* fresh = Make(0);
    fresh->SetMusicOn(false);
    fresh->SetMusicOn(true);
    EXPECT_FALSE(fresh->musicPlayer->isPlaying());
}

TEST_F(SoundManagerTest, TheShippedManagerPlaysTheShippedClips) {
    engine::Application::SetDataPath(std::string(STREETCREW_SOURCE_DIR) + "/assets");
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Others/SoundManager");
    ASSERT_NE(prefab, nullptr);
    SoundManager* sm = engine::Instantiate(*prefab)->GetComponent<SoundManager>();
    // The clips are already held by the manager, so the data path is no longer needed for the
    // playback below.
    engine::Application::SetDataPath("");
    ASSERT_NE(sm, nullptr);
    // Every effect of play has its clip, in the order of the enumeration.
    const std::vector<std::string> names = {"hit",     "level_complete", "claim",   "gun_shot", "pick_up",
                                            "case_full", "sell",         "coin",    "buy",      "recruit",
                                            "upgrade", "arm",            "enemy_down", "member_down", "tap",
                                            "denied",  "portal"};
    // Comparing sizes first catches a surplus clip, which the loop over the names would not
    // notice, and stops before at() can throw on a missing one.
    ASSERT_EQ(sm->dictEffectClip.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(sm->dictEffectClip.at(static_cast<int>(i))->name(), names[i]);
    EXPECT_EQ(sm->auxEffectPlayers.size(), 7u);
    EXPECT_EQ(sm->_MaxVoicesPerClip, 3);
    sm->PlayMusic(Musics::BGM_GAME);
    sm->PlayEffect(Effects::HIT);
    EXPECT_EQ(engine::AudioSystem::mixer().playingCount(), 2);
    // Ten rounds of 1024 frames cover about 0.23 s at 44100 Hz. Real clips may begin quietly, so
    // the loudest sample counts instead of the first one.
    float peak = 0;
    for (int i = 0; i < 10; ++i)
        for (float s : Mixed(1024)) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.05f);
}

// The real SDL output path with SDL's file-writing driver in place of a sound card: what the
// device pulls from the mixer lands in a file.
TEST_F(SoundManagerTest, AnEffectReachesTheSoundDevice) {
    const std::string file = std::string(STREETCREW_BINARY_DIR) + "/sound_device_out.raw";
    // Output left from an earlier run could otherwise pass for this one's.
    std::filesystem::remove(file);
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    ::setenv("SDL_DISKAUDIODELAY", "5", 1);
    engine::Log::SetStderrEnabled(false);
    // SDL picks its driver when audio is opened, so the variables above must be set before this
    // call.
    engine::AudioSystem::Initialize(false);
    engine::Log::SetStderrEnabled(true);
    const bool opened = !engine::AudioSystem::device().isNull();
    if (!opened) {
        ::unsetenv("SDL_AUDIODRIVER");
        GTEST_SKIP() << "SDL has no disk audio driver here";
    }
    SoundManager* sm = Make(1);
    // The dictionary must be emptied along with the list: with index 0 still taken, AddEffect
    // would refuse the new clip.
    sm->effectClipList.clear();
    sm->dictEffectClip.clear();
    sm->AddEffect(static_cast<int>(Effects::HIT), Tone("hit", 0.2f, 0.25f));
    sm->PlayEffect(Effects::HIT);
    // The device drains the voice on its own clock.
    for (int i = 0; i < 100 && sm->mainEffectPlayer->isPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait is bounded at 100 steps of 10 ms, about five times the clip's 0.2 s. No app frames
    // run meanwhile, so the voice ends only if the device pulls it from the mixer.
    EXPECT_FALSE(sm->mainEffectPlayer->isPlaying());
    engine::AudioSystem::Initialize(true);  // closes the device and flushes the file
    ::unsetenv("SDL_AUDIODRIVER");
    ::unsetenv("SDL_DISKAUDIOFILE");
    ::unsetenv("SDL_DISKAUDIODELAY");
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples;
    // The file is read as bare floats without a header, in the order the device received them.
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    ASSERT_FALSE(samples.empty());
    int loud = 0;
    // Counts samples within 0.001 of the tone's level, so silence around the tone does not matter.
    // The whole tone would be 2 x 0.2 x 44100 = 17640 samples; the bound below is 11907, which
    // leaves room for losses at its edges.
    for (float s : samples) loud += std::abs(s - 0.25f) < 1e-3f;
    // 0.2 s at the device rate, on both channels.
    EXPECT_GT(loud, 2 * 0.15 * 44100 * 0.9);
}

}  // namespace
