// 500 cash pieces in flight at once, headless: the cost of a frame of game logic (the frame less
// its render phase, reported as render_us).
//
// BM_LootFlight: 500 loot bundles lying around the leader are picked up in one frame and fly
//   (burst, then straight) to his receiver while he walks; every arrival publishes a pick-up
//   that a home-screen stand-in adds to the cash case.
// BM_SaleArcs: 500 sale pieces fly on arcs to a receiver whose delta is minus a tenth of the
//   case, so every arrival is a negative pick-up moving cash out of the case.
// BM_LootResting: 500 pieces lying on the ground with their idle motion playing.
// Each iteration is one frame; between flights the pieces are laid out again, untimed.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/support/RenderClock.h"
#include "engine/app/HeadlessApp.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/Application.h"
#include "game/core/MessageBus.h"
#include "game/core/Messages.h"
#include "game/data/PlayerDataManager.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/economy/HomeMoneyReceiver.h"

using namespace Runtime;
using engine::Vector3;
using Modules::Patterns::BigNumber;

namespace {

constexpr int kPieces = 500;

using benchsupport::RenderClock;

struct CashField {
    engine::HeadlessApp app;
    engine::GameObject* player = nullptr;
    Collecting3DEffectController* controller = nullptr;
    std::vector<Collecting3DAnimation*> pieces;
    float walk = 0;

    CashField(const char* prefabPath, bool sale) {
        engine::Log::SetStderrEnabled(false);
        engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
        engine::Random::InitState(42);
        player = engine::GameObject::Create("Player");
        engine::GameObject* target = player;
        if (sale) {
            target = engine::GameObject::Create("SaleReceiver");
            target->transform()->SetPosition({0.4f, 0.05f, 0.6f});
            target->AddComponent<HomeMoneyReceiver>()->delta = BigNumber::Zero - BigNumber::Parse("12.345aa");
        } else {
            player->AddComponent<DropMoneyReceiver>();
        }
        controller = player->AddComponent<Collecting3DEffectController>();
        controller->_ItemReceiver = target->transform();
        controller->_PopPosition = engine::GameObject::Create("DropMoneyParent")->transform();
        controller->_CollectItemType = CollectItemType::PICKUP;
        controller->_ExpansionMode = Collecting3DAnimation::EXPANSION3D_MODE::EXPLOSION_ONCE;
        auto prefab = engine::Resources::Load<engine::Prefab>(prefabPath);
        for (int i = 0; i < kPieces; ++i) {
            engine::GameObject* go = engine::Instantiate(*prefab, controller->_PopPosition.get(), false);
            auto* piece = go->GetComponent<Collecting3DAnimation>();
            piece->SetDelta(BigNumber::Parse("1.1K"));
            controller->_itemList.emplace_back(piece);
            pieces.push_back(piece);
        }
        // The home screen's part: every pick-up moves the cash case.
        Modules::Patterns::MessageBus::Instance().Subscribe<Messages::CashPickUp>(
            this, [](const Messages::CashPickUp& m, const std::string&) {
                Data::Manager::PlayerDataManager::Instance().Case().AddPickUp(m.Amount);
            });
        Lay(true);
        app.RunFrames(2);
    }
    ~CashField() { Modules::Patterns::MessageBus::Instance().Unsubscribe<Messages::CashPickUp>(this); }

    // Pieces lying on a disc around the leader, collider on and idle motion playing.
    void Lay(bool resting) {
        const Vector3 at = player->transform()->position();
        for (int i = 0; i < kPieces; ++i) {
            const float angle = static_cast<float>(i) * 2.39996f;
            const float radius = 0.3f * std::sqrt(static_cast<float>(i + 1) / kPieces);
            Collecting3DAnimation* piece = pieces[static_cast<std::size_t>(i)];
            piece->transform()->SetPosition(at + Vector3(radius * std::cos(angle), 0.003f, radius * std::sin(angle)));
            piece->ShowMesh(resting);
            piece->_animationRunning = resting;
            if (engine::BoxCollider* c = piece->BoxCollider()) c->SetEnabled(resting);
            if (piece->IdleTween()) piece->IdleTween()->Play();
        }
    }
    void PickUpAll() {
        for (Collecting3DAnimation* piece : pieces) controller->PickUp(piece);
    }
    int Flying() const {
        int n = 0;
        for (const Collecting3DAnimation* piece : pieces) n += piece->IsFlying() ? 1 : 0;
        return n;
    }
    // The leader walks up and down the street, so the pieces chase a moving target.
    void Walk() {
        walk += 1.0f / 45.0f;
        player->transform()->SetPosition({0, 0, 0.15f * std::sin(walk)});
    }
    double TimedStep(RenderClock& render) {
        Walk();
        const double before = render.seconds;
        const auto t0 = RenderClock::Clock::now();
        app.Step();
        const double total = std::chrono::duration<double>(RenderClock::Clock::now() - t0).count();
        return total - (render.seconds - before);
    }
};

void Flights(benchmark::State& state, const char* prefab, bool sale) {
    CashField field(prefab, sale);
    RenderClock render;
    int frames = 0;
    double inFlight = 0;
    for (auto _ : state) {
        if (field.Flying() == 0) {
            field.Lay(true);
            field.PickUpAll();
        }
        inFlight += field.Flying();
        state.SetIterationTime(field.TimedStep(render));
        ++frames;
    }
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
    state.counters["in_flight"] = frames > 0 ? inFlight / frames : 0;
}

void BM_LootFlight(benchmark::State& state) { Flights(state, "Prefabs/Game/CashBundle", false); }
void BM_SaleArcs(benchmark::State& state) { Flights(state, "Prefabs/Game/SaleCash", true); }

void BM_LootResting(benchmark::State& state) {
    CashField field("Prefabs/Game/CashBundle", false);
    RenderClock render;
    int frames = 0;
    for (auto _ : state) {
        state.SetIterationTime(field.TimedStep(render));
        ++frames;
    }
    state.counters["render_us"] = frames > 0 ? render.seconds * 1e6 / frames : 0;
}

}  // namespace

BENCHMARK(BM_LootFlight)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_SaleArcs)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_LootResting)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
