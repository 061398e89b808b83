/*
 * Checks that a hit index restarts the matching particle system and puts the right sound on the
 * effect player. The test builds a SoundManager with two real clips and a relay with three
 * particle systems, then calls InvokeParticle directly, with no animator involved. Results are
 * read from the particle systems and from the clip left on the audio source.
 */
#include "game/combat/HitParticleController.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "game/ui/SoundManager.h"
#include "tests/game/combat/CombatFixture.h"

using namespace combattest;

namespace {

class HitRelay : public CombatWorld {};

TEST_F(HitRelay, ShowsTheHitsParticlesAndPlaysItsSound) {
    auto* soundGo = engine::GameObject::Create("SoundManager");
    auto* sound = soundGo->AddComponent<Runtime::SoundManager>();
    auto* source = engine::GameObject::Create("Effect", soundGo->transform())->AddComponent<engine::AudioSource>();
    sound->mainEffectPlayer = source;
    auto hit = engine::AudioClip::LoadWavFile(STREETCREW_SOURCE_DIR "/assets/Resources/Audio/hit.wav", "hit");
    auto shot =
        engine::AudioClip::LoadWavFile(STREETCREW_SOURCE_DIR "/assets/Resources/Audio/gun_shot.wav", "gun_shot");
    // A clip that failed to load would be null and would match the cleared source below, so both
    // must be present.
    ASSERT_TRUE(hit && shot);
    sound->AddEffect(static_cast<int>(Runtime::Effects::HIT), hit);
    sound->AddEffect(static_cast<int>(Runtime::Effects::GUN_SHOT), shot);

    auto* model = engine::GameObject::Create("Model");
    auto* relay = model->AddComponent<Runtime::HitParticleController>();
    relay->_ShowEffect = true;
    std::vector<engine::ParticleSystem*> particles;
    for (int i = 0; i < 3; ++i) {
        auto* p = engine::GameObject::Create("Hit" + std::to_string(i), model->transform())
                      ->AddComponent<engine::ParticleSystem>();
        particles.push_back(p);
        relay->_HitParticles.push_back(p);
    }
    struct Case {
        int index;
        int playing;  // particle system restarted, -1 none
        std::shared_ptr<engine::AudioClip> clip;
    };
    // Index 2 goes with the gun shot, 0 and 1 with the plain hit. 3 and -1 lie just outside the
    // three systems and must start neither particles nor sound.
    const Case cases[] = {{2, 2, shot}, {0, 0, hit}, {1, 1, hit}, {3, -1, nullptr}, {-1, -1, nullptr}};
    for (const Case& c : cases) {
        // Stopping the systems and clearing the clip keeps a result of the previous case from
        // passing for this one.
        for (auto* p : particles) p->Stop(true);
        source->SetClip(nullptr);
        relay->InvokeParticle(c.index);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(particles[static_cast<size_t>(i)]->isPlaying(), i == c.playing) << c.index;
        EXPECT_EQ(source->clip(), c.clip) << c.index;
    }

    // Without effects the hit still lands, silently.
    relay->_ShowEffect = false;
    source->SetClip(nullptr);
    relay->InvokeParticle(0);
    EXPECT_FALSE(particles[0]->isPlaying());
    EXPECT_EQ(source->clip(), nullptr);
}

}  // namespace
