// World-space pieces: pop timings per mode, reuse, drops, pick-ups, following, clearing.
#include <cmath>
#include <map>

#include "CashFixture.h"
#include "RecordingReceiver.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Exceptions.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/DropMoneyReceiver.h"

using namespace Runtime;
using namespace cashtest;
using engine::Vector3;
using Mode = Collecting3DAnimation::EXPANSION3D_MODE;

namespace {

// Both overloads throw, so a delivery fails whether a piece hands over its own amount or leaves
// the amount to the receiver.
class FailingReceiver : public engine::MonoBehaviour, public IItemReceiver {
public:
    void OnItemAdded(int) override { throw engine::InvalidOperationException("receiver failed"); }
    void OnItemAdded(int, const BigNumber&) override { throw engine::InvalidOperationException("receiver failed"); }
};

class Collecting3DTest : public CashWorld {
protected:
    // Builds a controller on an object of its own, so one test can run several side by side. It
    // reads receiverObject at the moment of the call: a test that wants another receiver must
    // replace that pointer first. _EmissionRate is left at its default, which the timing checks
    // expect to be 0.2 s.
    Collecting3DEffectController* MakeController(const char* prefab, CollectItemType type, Mode mode) {
        engine::GameObject* go = Make("Effects");
        auto* controller = go->AddComponent<Collecting3DEffectController>();
        controller->_ItemPrefab.prefab = engine::Resources::Load<engine::Prefab>(prefab);
        controller->_PopPosition = Make("PopPosition", {0, 0, 0})->transform();
        controller->_ItemReceiver = receiverObject->transform();
        controller->_CollectItemType = type;
        controller->_ExpansionMode = mode;
        controller->_RisePara = 0.1f;
        // Radius of the circle that dropped pieces land on; the drop tests measure 0.06 against
        // it.
        controller->_DispersePara = 0.06f;
        controller->_ParabolaHeightPercent = 0.5f;
        // The arc of a dropped piece takes 0.4 s, and the waits in the drop tests are built on
        // that.
        controller->_ParabolaDuration = 0.4f;
        return controller;
    }
    void SetUp() override {
        CashWorld::SetUp();
        receiverObject = Make("Receiver", {0.5f, 0.1f, 1.0f});
        recorder = receiverObject->AddComponent<RecordingReceiver>();
    }

    // Start and end times of each piece's run, polled once a frame.
    struct Timeline {
        // Keyed by piece address, which works because the controller keeps its pieces in _itemList
        // after they come to rest. A piece that was never seen running has no entry in either map.
        std::map<const Collecting3DAnimation*, double> start, end;
        void Poll(const Collecting3DEffectController* c) {
            for (const auto& ref : c->_itemList) {
                const Collecting3DAnimation* piece = ref.get();
                // Only the first sighting counts, so a piece that is reused later keeps the start
                // of its first run.
                if (piece->IsRunning() && !start.count(piece)) start[piece] = engine::Time::timeAsDouble();
                // An end needs a recorded start. Without that condition, a piece seen at rest
                // before its run would get an end time straight away.
                if (!piece->IsRunning() && start.count(piece) && !end.count(piece))
                    end[piece] = engine::Time::timeAsDouble();
            }
        }
    };
    // Advances frame by frame and returns the times it saw, each accurate to about one frame.
    Timeline Run(Collecting3DEffectController* c, float seconds) {
        Timeline line;
        // Polled before the first step, so a piece started by the collect call itself is stamped
        // with the time of that call.
        line.Poll(c);
        // Rounded because the float quotient can fall just below a whole number, and truncation
        // would then drop a frame.
        const int frames = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < frames; ++i) {
            Steps(1);
            line.Poll(c);
        }
        return line;
    }

    engine::GameObject* receiverObject = nullptr;
    RecordingReceiver* recorder = nullptr;
};

// Runs ten pieces in each mode and compares the tenth with the first. With 0.2 s per piece, the
// tenth is nine steps behind, so 1.8 s shows up in its start time (stepped), in the length of its
// run (waits), in both or in neither.
TEST_F(Collecting3DTest, PopTimingsPerMode) {
    struct Case {
        Mode mode;
        bool stepped;  // one piece per _EmissionRate rather than per frame
        bool waits;    // each piece waits its emission delay after its burst
    };
    const Case cases[] = {{Mode::EXPLOSION_STEP_IN, true, false},
                          {Mode::EXPLOSION_ONCE, false, false},
                          {Mode::EXPLOSION_STEP_OUT, false, true},
                          {Mode::EXPLOSION_STEP_INOUT, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Collecting3DEffectController* controller =
            MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, c.mode);
        // The recorder outlives the controller of each round, so the arrivals of the previous mode
        // must go before ten are counted again.
        recorder->arrivals.clear();
        const double t0 = engine::Time::timeAsDouble();
        controller->CollectItemAtPosition(10, {0, 0, 0});
        // Long enough for the slowest mode: the tenth piece starts at 1.8 s, bursts for 1/3 s,
        // waits another 1.8 s and flies for 1/3 s, which ends near 4.3 s.
        Timeline line = Run(controller, 7);
        ASSERT_EQ(controller->_itemList.size(), 10u);
        ASSERT_EQ(recorder->arrivals.size(), 10u);
        // Also protects the lookups below: operator[] on a missing piece would insert a zero time
        // and give a misleading difference.
        ASSERT_EQ(line.end.size(), 10u);
        const auto* first = controller->_itemList[0].get();
        const auto* tenth = controller->_itemList[9].get();
        // The first piece has an emission delay of 0, so its run is burst plus flight in all four
        // modes and serves as the baseline for the tenth.
        const double firstRun = line.end[first] - line.start[first];
        EXPECT_NEAR(line.start[first], t0, 1e-6);
        if (c.stepped) {
            EXPECT_NEAR(line.start[tenth] - line.start[first], 1.8, 0.03);
        } else {
            EXPECT_LE(line.start[tenth] - line.start[first], 10 * kStep);  // within 10 frames
        }
        // Subtracting the first run leaves only the wait between burst and flight: 9 * 0.2 = 1.8 s
        // where the mode waits, otherwise about 0.
        const double extra = (line.end[tenth] - line.start[tenth]) - firstRun;
        EXPECT_NEAR(extra, c.waits ? 1.8 : 0.0, 0.05);
        // The delay is stored on the piece in all modes, including those that do not wait for it.
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_FLOAT_EQ(controller->_itemList[i]->EmissionDelay(), 0.2f * static_cast<float>(i));
        }
        // A burst then a flight of 1/3 s each at the bundle's animation speed of 3.
        EXPECT_NEAR(firstRun, 2.0 / 3.0, 0.07);
        EXPECT_TRUE(controller->JudgeIfAllStop());
        engine::Object::Destroy(controller->gameObject());
    }
}

// Reuse is limited to pieces at rest. A pop that finds the earlier pieces still moving has to add
// new ones, and the pool then stays at its largest size.
TEST_F(Collecting3DTest, ASecondPopDuringTheBurstCreatesNewPiecesAndLaterReusesThem) {
    Collecting3DEffectController* controller =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
    controller->CollectItemAtPosition(3, {0, 0, 0});
    // Five frames leave the first wave in the middle of its burst, so none of the three is free
    // for the second pop.
    Steps(5);
    std::vector<Collecting3DAnimation*> firstWave;
    std::vector<float> heights;
    for (auto& p : controller->_itemList) {
        firstWave.push_back(p.get());
        // Remembered to tell a piece that keeps climbing from one that was put back at the anchor
        // and started over.
        heights.push_back(p->transform()->position().y);
    }
    ASSERT_EQ(firstWave.size(), 3u);
    controller->CollectItemAtPosition(3, {0, 0, 0});
    Steps(5);
    ASSERT_EQ(controller->_itemList.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(controller->_itemList[i].get(), firstWave[i]);
        // Still climbing on its own burst, not restarted at the anchor.
        EXPECT_GT(firstWave[i]->transform()->position().y, heights[i]);
    }
    EXPECT_FALSE(controller->JudgeIfAllStop());
    // A run takes about 2/3 s, so both waves are home well before this ends.
    Seconds(2);
    EXPECT_EQ(recorder->arrivals.size(), 6u);
    EXPECT_TRUE(controller->JudgeIfAllStop());
    // Four pieces fit into the six at rest, so nothing is created and the first four in the list
    // run again.
    controller->CollectItemAtPosition(4, {0, 0, 0});
    Steps(4);
    EXPECT_EQ(controller->_itemList.size(), 6u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(controller->_itemList[i]->IsRunning());
}

// Looking at the existing pieces is not enough: between two emissions they can all be at rest
// while the controller still owes some. Both halves stop the clock inside such a gap, first for a
// pop and then for a drop.
TEST_F(Collecting3DTest, NotAllStoppedWhileAPopOrDropStillHasPiecesToHandOut) {
    Collecting3DEffectController* popper =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_STEP_IN);
    // At 1.5 s per piece the first is home at about 0.67 s and the second does not exist before
    // 1.5 s, so the check at 1.3 s falls between them.
    popper->_EmissionRate = 1.5f;
    popper->CollectItemAtPosition(2, {0, 0, 0});
    Seconds(1.3f);
    ASSERT_EQ(recorder->arrivals.size(), 1u);
    ASSERT_EQ(popper->_itemList.size(), 1u);  // the second piece is still to come
    EXPECT_FALSE(popper->JudgeIfAllStop());
    // Brings the clock to 2.8 s; the second piece started at 1.5 s and needs about 0.67 s.
    Seconds(1.5f);
    EXPECT_EQ(recorder->arrivals.size(), 2u);
    EXPECT_TRUE(popper->JudgeIfAllStop());

    Collecting3DEffectController* dropper =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
    dropper->_EmissionRate = 2.0f;
    dropper->DropAt(2, {0, 0, 0}, N("7"));
    // The arc lasts 0.4 s, so the piece has landed and can be picked up.
    Seconds(0.6f);
    dropper->PickUp(dropper->_itemList[0].get());
    // Picked up at 0.6 s, the piece is home near 1.27 s. The check at 1.9 s comes after that and
    // before the next drop at 2.4 s.
    Seconds(1.3f);
    ASSERT_EQ(dropper->_itemList.size(), 1u);  // picked up and home; the second arcs at 2.4 s
    EXPECT_FALSE(dropper->_itemList[0]->IsRunning());
    EXPECT_FALSE(dropper->JudgeIfAllStop());
    // Clearing cancels the drop that is still pending, so the controller counts as stopped at
    // once, without waiting for the second piece.
    dropper->ClearAll();
    EXPECT_TRUE(dropper->JudgeIfAllStop());
}

// The two prefabs deliver differently. CashBundle pieces fly straight and pass the amount they
// carry; SaleCash pieces arc and call the receiver without an amount, leaving the value to it.
TEST_F(Collecting3DTest, StraightFlightsDeliverTheirOwnAmountAndArcsTheReceiversOperation) {
    Collecting3DEffectController* loot =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
    loot->CollectItemAtPositionAndSetParent(2, Make("DropParent")->transform(), {0.2f, 0, 0.2f}, N("1.1K"));
    // The pieces burst from the given position, not from their new parent.
    EXPECT_LT(Vector3::Distance(loot->_itemList[0]->transform()->position(), {0.2f, 0.02f * 0.5f, 0.2f}), 0.011f);
    Collecting3DEffectController* sale =
        MakeController("Prefabs/Game/SaleCash", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
    sale->CollectItemAtPosition(2, {-0.3f, 0, 0});
    // In this mode, collecting at a position moves the pop anchor itself there. Pick-up mode must
    // not do that, as a later test checks.
    EXPECT_EQ(sale->_PopPosition->position(), Vector3(-0.3f, 0, 0));
    Seconds(2);
    ASSERT_EQ(recorder->arrivals.size(), 4u);
    // Both controllers share one recorder and their arrivals may interleave, so they are counted
    // by kind and not by index.
    int withAmount = 0;
    for (const auto& a : recorder->arrivals) {
        EXPECT_EQ(a.quantity, 1);
        if (a.amount) {
            ++withAmount;
            // Each piece carries the full 1.1K; the amount is not divided between the two.
            EXPECT_TRUE(*a.amount == N("1.1K"));
        }
    }
    // The two loot pieces account for these, which leaves the two sale pieces as the arrivals
    // without an amount.
    EXPECT_EQ(withAmount, 2);
    // Arcs end hidden, at their created scale, where the receiver is.
    for (auto& piece : sale->_itemList) {
        EXPECT_FALSE(piece->MeshShown());
        EXPECT_EQ(piece->transform()->localScale(), piece->OriginScale());
        EXPECT_LT(Vector3::Distance(piece->transform()->position(), receiverObject->transform()->position()), 1e-5f);
    }
}

// The target has to be read anew during the flight, for the straight flight as well as for the
// arc.
TEST_F(Collecting3DTest, AMovingReceiverIsFollowed) {
    for (const char* prefab : {"Prefabs/Game/CashBundle", "Prefabs/Game/SaleCash"}) {
        SCOPED_TRACE(prefab);
        // The previous round pushed the receiver away, so it goes back to the position that the
        // distance check below starts from.
        receiverObject->transform()->SetPosition({0.5f, 0.1f, 1.0f});
        Collecting3DEffectController* controller =
            MakeController(prefab, CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
        controller->CollectItemAtPosition(1, {0, 0, 0});
        Collecting3DAnimation* piece = controller->_itemList[0].get();
        int frames = 0;
        // The frame cap turns a flight that never ends into a failed assertion instead of an
        // endless loop.
        while (piece->IsRunning() && frames < 200) {
            receiverObject->transform()->SetPosition(receiverObject->transform()->position() +
                                                     Vector3(-0.01f, 0, 0.005f));
            Steps(1);
            ++frames;
        }
        ASSERT_FALSE(piece->IsRunning());
        const Vector3 receiverNow = receiverObject->transform()->position();
        // The receiver moves about 0.011 per frame, so passing 0.2 takes at least 18 frames. A
        // piece that flew to the old position would miss by far more than the 0.025 allowed below,
        // which is roughly two frames' moves.
        EXPECT_GT(Vector3::Distance(receiverNow, {0.5f, 0.1f, 1.0f}), 0.2f);
        // It ends where the receiver was at its last step (one frame's move behind).
        EXPECT_LT(Vector3::Distance(piece->transform()->position(), receiverNow), 0.025f);
        engine::Object::Destroy(controller->gameObject());
    }
}

// Follows loot through its whole life: arc, landing on the circle, waiting, pick-up and delivery.
// The collider is on only while a piece lies on the ground, and that is what makes it available
// for pick-up.
TEST_F(Collecting3DTest, DroppedPiecesLandOnTheCircleWaitAndEachDeliversItsAmount) {
    engine::GameObject* player = Make("Player", {0.5f, 0, 1.2f});
    player->AddComponent<DropMoneyReceiver>();
    // Must precede MakeController, which takes the receiver from this pointer.
    receiverObject = player;
    Collecting3DEffectController* controller =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
    const Vector3 drop{0.5f, 0.003f, 1.0f};
    controller->DropAt(3, drop, N("5"));
    ASSERT_EQ(controller->_itemList.size(), 1u);  // one after another
    Steps(10);
    const Collecting3DAnimation* arcing = controller->_itemList[0].get();
    EXPECT_GT(arcing->transform()->position().y, drop.y + 0.02f);  // lifted by the arc
    // Off during the arc, so the player cannot catch a piece before it has landed.
    EXPECT_FALSE(arcing->BoxCollider()->enabled());
    // Drops follow one another at 0.4 s of arc plus 0.2 s of emission delay: they start at 0, 0.6
    // and 1.2 s, and the last lands at 1.6 s.
    Seconds(2);

    ASSERT_EQ(controller->_itemList.size(), 3u);
    for (auto& ref : controller->_itemList) {
        Collecting3DAnimation* piece = ref.get();
        const Vector3 p = piece->transform()->position();
        EXPECT_NEAR(std::hypot(p.x - drop.x, p.z - drop.z), 0.06f, 1e-5f);
        EXPECT_NEAR(p.y, drop.y, 1e-6f);
        // A piece waiting on the ground still counts as running, which keeps JudgeIfAllStop false
        // until it has been picked up and delivered.
        EXPECT_TRUE(piece->IsRunning());
        EXPECT_TRUE(piece->MeshShown());
        EXPECT_TRUE(piece->BoxCollider()->enabled());
        EXPECT_TRUE(piece->IdleTween()->IsPlaying());
        EXPECT_TRUE(piece->delta == N("5"));
        EXPECT_EQ(piece->transform()->parent(), controller->_PopPosition.get());
    }
    // Waiting has no time limit here: after three more seconds nothing has been delivered.
    Seconds(3);
    EXPECT_FALSE(controller->JudgeIfAllStop());  // loot lying on the ground
    EXPECT_TRUE(pickUps.empty());

    // The player walks over them: what its capsule touches is picked up.
    const auto touched = engine::Physics::OverlapCapsule(drop, drop + Vector3(0, 0.08f, 0), 0.08f, 1 << kMoneyLayer);
    // The capsule's radius of 0.08 is larger than the landing circle's 0.06, so it reaches all
    // three pieces wherever they came down.
    ASSERT_EQ(touched.size(), 3u);
    for (engine::Collider* c : touched) controller->PickUp(c->GetComponent<Collecting3DAnimation>());
    // PickUp turns the collider off at once, before the piece is home, so a second overlap query
    // cannot find the same piece and pick it up twice.
    for (auto& ref : controller->_itemList) EXPECT_FALSE(ref->BoxCollider()->enabled());
    EXPECT_TRUE(engine::Physics::OverlapCapsule(drop, drop + Vector3(0, 0.08f, 0), 0.08f, 1 << kMoneyLayer).empty());
    Seconds(1.5f);
    ASSERT_EQ(pickUps.size(), 3u);
    // The amount comes from the piece: this receiver was never given a delta of its own.
    for (const BigNumber& amount : pickUps) EXPECT_TRUE(amount == N("5"));
    EXPECT_TRUE(controller->JudgeIfAllStop());
}

// A piece picked up pops: it swells by its pop scale as it rises and is back to its size when
// it flies off, shrinking into the receiver; without a pop scale it never grows.
TEST_F(Collecting3DTest, APickedUpPiecePopsAsItLeavesTheGround) {
    engine::GameObject* player = Make("Player", {0.5f, 0, 1.2f});
    player->AddComponent<DropMoneyReceiver>();
    receiverObject = player;
    // The round without a pop scale is the control; it shows that the growth in the second round
    // comes from _PopScale.
    for (const float pop : {0.0f, 0.6f}) {
        Collecting3DEffectController* controller =
            MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
        controller->DropAt(1, {0.5f, 0.003f, 1.0f}, N("5"));
        Seconds(3);
        ASSERT_EQ(controller->_itemList.size(), 1u);
        Collecting3DAnimation* piece = controller->_itemList[0].get();
        // Set while the piece lies on the ground, before PickUp starts the burst that uses it.
        piece->_PopScale = pop;
        const float size = piece->OriginScale().x;
        ASSERT_EQ(piece->transform()->localScale().x, size);
        controller->PickUp(piece);
        // The burst takes _ExpansionDuration / _AnimationSpeed seconds.
        const float burst = piece->_ExpansionDuration / piece->_AnimationSpeed;
        float largest = 0, atFlight = 0;
        // t is the time before the step, so atFlight ends up as the last sample taken less than
        // two frames after the burst, just as the flight begins. The limit of 2 s stops the loop
        // if the piece never comes to rest.
        for (float t = 0; piece->IsRunning() && t < 2; t += kStep) {
            Steps(1);
            const float now = piece->transform()->localScale().x;
            largest = std::max(largest, now);
            if (t < burst + kStep) atFlight = now;
        }
        EXPECT_FALSE(piece->IsRunning()) << pop;
        // A scale of 0.6 peaks at 1.6 times the size. Sampling once a frame can miss the exact
        // peak, hence the 5% margin.
        EXPECT_NEAR(largest, size * (1 + pop), size * 0.05f) << pop;
        EXPECT_NEAR(atFlight, size, size * 0.2f) << pop;
        // The flight shrinks the piece, so its scale has to be restored at the end or a reused
        // piece would start too small.
        EXPECT_EQ(piece->transform()->localScale().x, size) << pop;  // at rest again
    }
    EXPECT_EQ(pickUps.size(), 2u);
}

TEST_F(Collecting3DTest, PoppedPiecesCannotBePickedUpInTheAir) {
    Collecting3DEffectController* controller =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
    controller->CollectItemAtPosition(3, {0, 0, 0});
    Steps(3);
    for (auto& ref : controller->_itemList) EXPECT_FALSE(ref->BoxCollider()->enabled());
    // The sphere is far wider than a burst can spread in three frames, so an empty result means
    // disabled colliders and not a query that missed.
    EXPECT_TRUE(engine::Physics::OverlapSphere({0, 0.05f, 0}, 0.5f, 1 << kMoneyLayer).empty());
}

// Collecting at a position turns into a drop in pick-up mode. No amount was passed, so the pieces
// land with a delta of zero.
TEST_F(Collecting3DTest, CollectingAtAPositionInPickUpModeDropsEmptyPiecesThereAndWarns) {
    Collecting3DEffectController* controller =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
    const Vector3 anchor = controller->_PopPosition->position();
    controller->CollectItemAtPosition(2, {1, 0, 1});
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pick-up mode"), std::string::npos) << warnings[0];
    Seconds(2);
    // Loot is parented to the pop position, so moving that anchor would drag along pieces already
    // on the ground.
    EXPECT_EQ(controller->_PopPosition->position(), anchor);  // the loot's parent stays put
    ASSERT_EQ(controller->_itemList.size(), 2u);
    for (auto& ref : controller->_itemList) {
        const Vector3 p = ref->transform()->position();
        EXPECT_NEAR(std::hypot(p.x - 1, p.z - 1), 0.06f, 1e-5f);
        EXPECT_TRUE(ref->delta.IsZero());
        EXPECT_TRUE(ref->BoxCollider()->enabled());
    }
}

// Clearing has to end three things: pieces in motion, emissions still to come and drops still to
// land. The checks right after the call cover the first, and those after three more seconds the
// other two.
TEST_F(Collecting3DTest, ClearAllStopsFlightsAndDropsWithoutDelivering) {
    Collecting3DEffectController* popper =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::IMMEDIATELY, Mode::EXPLOSION_STEP_IN);
    // Stepped emission spreads five pieces over 0.8 s, so some are still to be created when
    // ClearAll is called.
    popper->CollectItemAtPosition(5, {0, 0, 0});
    Collecting3DEffectController* dropper =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
    dropper->DropAt(3, {0, 0, 0}, N("7"));
    Steps(15);
    popper->ClearAll();
    dropper->ClearAll();
    for (auto* c : {popper, dropper}) {
        EXPECT_TRUE(c->JudgeIfAllStop());
        for (auto& ref : c->_itemList) {
            EXPECT_FALSE(ref->MeshShown());
            EXPECT_FALSE(ref->BoxCollider()->enabled());
        }
    }
    // Taken after clearing; a larger count later would mean that an emission went on creating
    // pieces.
    const std::size_t created = popper->_itemList.size() + dropper->_itemList.size();
    Seconds(3);
    EXPECT_TRUE(recorder->arrivals.empty());
    EXPECT_EQ(popper->_itemList.size() + dropper->_itemList.size(), created);
    // Landing is what enables a collider, so an arc that survived the clearing would show up here.
    for (auto& ref : dropper->_itemList) EXPECT_FALSE(ref->BoxCollider()->enabled());
}

// An exception from the receiver must not escape from the flight, or the piece would stay visible
// and count as running for good.
TEST_F(Collecting3DTest, AFailingReceiverIsLoggedAndThePieceStillComesToRest) {
    receiverObject = Make("Broken", {0.2f, 0, 0.2f});
    receiverObject->AddComponent<FailingReceiver>();
    for (const char* prefab : {"Prefabs/Game/CashBundle", "Prefabs/Game/SaleCash"}) {
        Collecting3DEffectController* controller =
            MakeController(prefab, CollectItemType::IMMEDIATELY, Mode::EXPLOSION_ONCE);
        controller->CollectItemAtPosition(2, {0, 0, 0});
        Seconds(2);
        EXPECT_TRUE(controller->JudgeIfAllStop()) << prefab;
        for (auto& piece : controller->_itemList) EXPECT_FALSE(piece->MeshShown());
    }
    // Two prefabs with two pieces each: one logged error per delivery, so a failure does not keep
    // the next piece from trying.
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find("receiver failed"), std::string::npos) << errors[0];
    errors.clear();
}

TEST_F(Collecting3DTest, CurvePointsAndDispersalPoints) {
    const Vector3 p0{0, 0, 0}, p1{1, 2, 0}, p2{2, 0, 0};
    // Quadratic curve with weights (1-t)^2, 2t(1-t) and t^2. At t = 0.25 they are 0.5625, 0.375
    // and 0.0625, so x = 0.375 * 1 + 0.0625 * 2 = 0.5 and y = 0.375 * 2 = 0.75. Values of t
    // outside 0 to 1 are clamped to the end points.
    const std::pair<float, Vector3> cases[] = {
        {-1, p0}, {0, p0}, {0.5f, {1, 1, 0}}, {1, p2}, {3, p2}, {0.25f, {0.5f, 0.75f, 0}},
    };
    for (auto [t, expected] : cases)
        EXPECT_LT(Vector3::Distance(Collecting3DAnimation::GetCurvePoint(p0, p1, p2, t), expected), 1e-6f) << t;

    Collecting3DEffectController* controller =
        MakeController("Prefabs/Game/CashBundle", CollectItemType::PICKUP, Mode::EXPLOSION_ONCE);
    const Vector3 center{0.3f, 0.1f, -0.2f};
    // The points are random, so the rule is checked on many samples: distance 0.06 from the
    // centre, at the centre's height.
    for (int i = 0; i < 50; ++i) {
        const Vector3 p = controller->GetRandomPoint(center);
        EXPECT_NEAR(Vector3::Distance(p, center), 0.06f, 1e-6f);
        EXPECT_FLOAT_EQ(p.y, center.y);
        // Turned from the right axis by a whole number of degrees.
        const double degrees = std::atan2(-(p.z - center.z), p.x - center.x) * 180.0 / M_PI;
        // Float rounding in the point disturbs the recovered angle slightly, so it is compared
        // with the nearest whole degree within a tolerance.
        EXPECT_NEAR(degrees, std::round(degrees), 1e-3) << degrees;
    }
}

}  // namespace
