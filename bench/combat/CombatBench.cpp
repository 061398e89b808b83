// Fights run headless in the shipped fight level: N members against N x 30 / 200 enemies (200
// against 30 is the game's target), the enemies 0.2 apart in a grid around the leader (the
// street grows with the crowd, so each enemy meets about the same number of members) and the
// leader's reach widened to the whole grid, so that all are engaged, surrounded and fighting
// at once. The time is the game logic of a frame (the
// frame less its render phase, which the headless run spends building draw lists for the null
// backend); the counters give the render phase, the members and enemies still standing at the
// end, and the enemy hit points taken per second.
//
// BM_CombatFight: a fight that does not end (everybody's hit points are topped up between
//   frames, outside the timing): the steady cost of rings, blows and enemies fighting back.
// BM_CombatToTheEnd: the same fight as it really goes, timed from the first blow until one side
//   is down and nothing more: members and enemies fall, fallen members leave the flock after
//   5 s, fallen enemies drop their loot. One iteration is the whole fight; frame_us is its mean
//   frame and fight_s its length in game seconds.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <time.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavWorld.h"
#include "engine/platform/Application.h"
#include "game/combat/BossController.h"
#include "game/combat/EnemyController.h"
#include "game/combat/FightSandbox.h"
#include "game/combat/HomieController.h"
#include "game/core/SceneObjectManager.h"
#include "game/crowd/BoidManager.h"
#include "game/data/UpgradeDataManager.h"

namespace {

// The thread's own CPU time: on a machine shared with other work, the time this thread was
// preempted is not the game's.
double ThreadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Times the render phase of each frame through two hooks around it.
struct RenderClock {
    double begin = 0;
    double seconds = 0;
    int first = 0, last = 0;
    RenderClock() {
        first = engine::Engine::AddHook(
            engine::FramePhase::Render, [this] { begin = ThreadSeconds(); }, -500);
        last = engine::Engine::AddHook(
            engine::FramePhase::Render, [this] { seconds += ThreadSeconds() - begin; }, 1 << 20);
    }
    ~RenderClock() {
        engine::Engine::RemoveHook(first);
        engine::Engine::RemoveHook(last);
    }
};

struct SaveFolder {
    std::string path;
    SaveFolder() {
        char pattern[] = "/tmp/streetcrew_combat_bench_XXXXXX";
        path = mkdtemp(pattern);
        engine::Application::SetPersistentDataPath(path);
    }
    ~SaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

struct Fight {
    SaveFolder save;
    engine::HeadlessApp app;
    Runtime::BoidManager* flock = nullptr;
    std::vector<Runtime::EnemyController*> enemies;

    Fight(int members, int enemyCount) {
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        // Members never heal and the saved count only falls: start every run from the same crew.
        Data::Manager::UpgradeDataManager::Instance().RecruitHQMembers(members);
        engine::SceneManager::LoadScene("Scenes/Fight.scene.json");
        engine::GameObject::Find("FightSandbox")->GetComponent<Runtime::FightSandbox>()->_Members = members;
        // The level's own enemies stand aside; the bench's stand in a grid around the leader.
        engine::GameObject* level = engine::GameObject::Find("FightLevel");
        level->transform()->Find("Areas")->gameObject()->SetActive(false);
        const int perRow = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(enemyCount))));
        const float spacing = 0.2f;
        const float half = 0.5f * spacing * static_cast<float>(perRow - 1);
        for (int i = 0; i < enemyCount; ++i) {
            auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Game/Enemy_" + std::to_string(101 + i % 4));
            engine::GameObject* go = engine::Instantiate(*prefab);
            const int row = i / perRow, col = i % perRow;
            go->transform()->SetPosition(
                {-half + spacing * static_cast<float>(col), 0, 0.3f + spacing * static_cast<float>(row)});
            enemies.push_back(go->GetComponent<Runtime::EnemyController>());
        }
        engine::GameObject* player = engine::GameObject::Find("Player");
        player->GetComponent<Runtime::BossController>()->_AttackRange =
            0.3f + spacing * static_cast<float>(perRow) + half;
        app.RunFrames(2);
        flock = player->GetComponent<Runtime::BoidManager>();
    }

    int Standing() const {
        int n = 0;
        for (auto* e : enemies)
            if (e->ResidualHp() > 0) ++n;
        return n;
    }
    void TopUp() {
        for (auto* e : enemies) e->SetResidualHp(e->Hp());
        for (const auto& ref : flock->AllBoids())
            if (auto* m = dynamic_cast<Runtime::HomieController*>(ref.get())) m->SetResidualHp(m->Hp());
    }
    float EnemyHp() const {
        float hp = 0;
        for (auto* e : enemies) hp += std::max(e->ResidualHp(), 0.0f);
        return hp;
    }
};

// One frame of the fight; its logic seconds (thread CPU less the render phase).
double LogicStep(engine::HeadlessApp& app, const RenderClock& render) {
    const double before = render.seconds;
    const double t0 = ThreadSeconds();
    app.Step();
    return ThreadSeconds() - t0 - (render.seconds - before);
}

void RunFight(benchmark::State& state, bool endless) {
    const int members = static_cast<int>(state.range(0));
    const int enemyCount = members * 30 / 200;
    Fight fight(members, enemyCount);
    // Members walk to their rings (the farthest about a unit away); the fight is under way after.
    fight.app.RunFor(6);
    RenderClock render;
    float taken = 0;
    int frames = 0;
    for (auto _ : state) {
        if (endless) fight.TopUp();
        const float hp = fight.EnemyHp();
        state.SetIterationTime(LogicStep(fight.app, render));
        taken += hp - fight.EnemyHp();
        ++frames;
    }
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
    state.counters["members"] = members;
    state.counters["enemies"] = enemyCount;
    state.counters["members_left"] = fight.flock->BoidCount();
    state.counters["enemies_left"] = fight.Standing();
    state.counters["enemy_hp_per_s"] = taken / (static_cast<float>(frames) * fight.app.frameStep());
    state.SetComplexityN(members);
}

void BM_CombatFight(benchmark::State& state) {
    state.SetLabel("logic of a frame of an endless fight (thread CPU less the render phase)");
    RunFight(state, true);
}

void BM_CombatToTheEnd(benchmark::State& state) {
    const int members = static_cast<int>(state.range(0));
    const int enemyCount = members * 30 / 200;
    Fight fight(members, enemyCount);
    fight.app.RunFor(6);
    RenderClock render;
    int frames = 0;
    double logic = 0;
    // At most two minutes of game time: a fight that long is a fault the counters show.
    const int limit = 45 * 120;
    for (auto _ : state) {
        while (fight.Standing() > 0 && fight.flock->BoidCount() > 0 && frames < limit) {
            logic += LogicStep(fight.app, render);
            ++frames;
        }
        state.SetIterationTime(logic);
    }
    state.SetLabel("logic of the whole fight from the first blow until one side is down");
    state.counters["frame_us"] = frames > 0 ? logic * 1e6 / frames : 0;
    state.counters["fight_s"] = static_cast<double>(frames) * fight.app.frameStep();
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
    state.counters["members_left"] = fight.flock->BoidCount();
    state.counters["enemies_left"] = fight.Standing();
}

}  // namespace

// 270 frames: six seconds of fighting at 45 frames a second.
BENCHMARK(BM_CombatFight)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Iterations(270)
    ->UseManualTime()
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombatToTheEnd)->Arg(200)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
