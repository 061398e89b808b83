// Screen-space pieces: coins that scatter in the screen plane and count a total up.
#include <cmath>
#include <map>

#include "CashFixture.h"
#include "RecordingReceiver.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/CollectingAnimation.h"
#include "game/economy/CollectingEffectController.h"

using namespace Runtime;
using namespace cashtest;
using engine::Vector3;
using Mode = CollectingAnimation::EXPANSION_MODE;

namespace {

// Creates the object with a RectTransform from the start, so callers may cast its transform. It is
// placed under the parent, or at the root of the active scene when parent is null.
engine::GameObject* UiObject(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::CreateDetached(name, std::make_unique<engine::RectTransform>());
    engine::GameObject::PlaceDetached(go, parent, parent ? nullptr : engine::SceneManager::GetActiveScene());
    return go;
}

// Sets up a small canvas with a counter as the receiver and an anchor for the coins. Tests replace
// the receiver or the mode before they collect.
class CollectingTest : public CashWorld {
protected:
    void SetUp() override {
        CashWorld::SetUp();
        // The same size as the canvas's reference resolution below, so the two do not differ in
        // scale.
        engine::Canvas::SetScreenSizeProvider([] { return engine::Vector2(540, 960); });
        canvas = UiObject("Canvas", nullptr);
        canvas->AddComponent<engine::Canvas>()->referenceResolution = engine::Vector2(540, 960);
        engine::GameObject* total = UiObject("Total", canvas);
        static_cast<engine::RectTransform*>(total->transform())->SetAnchoredPosition({0, 400});
        counter = total->AddComponent<CashItemReceiver>();
        counter->_Text = total->AddComponent<engine::Text>();
        engine::GameObject* anchor = UiObject("Coins", canvas);
        controller = canvas->AddComponent<CollectingEffectController>();
        controller->_ItemPrefab.prefab = engine::Resources::Load<engine::Prefab>("Prefabs/WindowItems/FlyingCoin");
        // A fatal failure in SetUp makes the framework skip the test body, so no test runs with a
        // null prefab.
        ASSERT_TRUE(controller->_ItemPrefab);
        controller->_PopPosition = anchor->transform();
        controller->_ItemReceiver = total->transform();
        Steps(1);
    }

    engine::GameObject* canvas = nullptr;
    CashItemReceiver* counter = nullptr;
    CollectingEffectController* controller = nullptr;
};

// The counter adds its delta once per coin, so a tenth of the reward for each of ten coins must
// add up to the whole. For 1.1K that is ten times 110, taking 2.5K to 3.6K.
TEST_F(CollectingTest, TenCoinsCountTheRewardUpExactly) {
    for (const char* reward : {"7", "1.1K", "123.45aa"}) {
        SCOPED_TRACE(reward);
        const BigNumber start = N("2.5K");
        counter->SetNumber(start);
        // Set before collecting, because the coins bring no value of their own: the counter
        // applies this delta on arrival.
        counter->SetDelta(N(reward) / BigNumber(10.0, 0));
        const Vector3 from = counter->transform()->position() + Vector3(0, -600, 0);
        controller->CollectItemAtPosition(10, from);
        Steps(5);
        for (auto& piece : controller->_itemList) {
            // From the second reward on, the list holds the coins of the round before, and one
            // that has not been started again is hidden and may be anywhere.
            if (!piece->IsRunning()) continue;
            EXPECT_FLOAT_EQ(piece->transform()->position().z, from.z);  // scattered in the screen plane only
            EXPECT_TRUE(piece->_Image->enabled());
        }
        Seconds(2);
        EXPECT_TRUE(controller->JudgeIfAllStop());
        // Still ten after the second and third rewards: the coins at rest are reused.
        EXPECT_EQ(controller->_itemList.size(), 10u);
        EXPECT_TRUE(Same(counter->Number(), start + N(reward))) << counter->Number().ToString();
        for (auto& piece : controller->_itemList) EXPECT_FALSE(piece->_Image->enabled());
    }
    EXPECT_EQ(counter->_Text->text, CashItemReceiver::ShownText(N("2.5K") + N("123.45aa")));
}

TEST_F(CollectingTest, PiecesStartFromTheAnchorAndEndAtTheReceiver) {
    auto* recorder = canvas->AddComponent<RecordingReceiver>();
    // Replaces the counter with the recorder on the canvas, so arrivals can be counted and the
    // flights end at the canvas's own position.
    controller->_ItemReceiver = canvas->transform();
    // Starts are stepped and each coin also waits after its burst. The third starts at 0.4 s and
    // waits another 0.4 s, so it arrives 0.8 s after the first.
    controller->_ExpansionMode = Mode::EXPLOSION_STEP_INOUT;
    controller->CollectItemAtPosition(3, {100, 200, 0});
    const CollectingAnimation* first = controller->_itemList[0].get();
    EXPECT_EQ(first->transform()->parent(), controller->_PopPosition.get());
    // At the anchor, moved by one step of its burst at most.
    const Vector3 local = first->transform()->localPosition();
    EXPECT_LE(std::abs(local.x), 1.5f);
    EXPECT_LE(std::abs(local.y), 4.0f);
    EXPECT_EQ(local.z, 0);
    std::map<int, double> ends;
    for (int frame = 0; frame < 250; ++frame) {
        Steps(1);
        // Stores the first frame in which a listed coin is no longer running. The list grows while
        // coins are emitted, so its size is read again each frame.
        for (std::size_t i = 0; i < controller->_itemList.size(); ++i)
            if (!controller->_itemList[i]->IsRunning() && !ends.count(static_cast<int>(i)))
                ends[static_cast<int>(i)] = engine::Time::timeAsDouble();
    }
    ASSERT_EQ(recorder->arrivals.size(), 3u);
    // Coins use the receiver call without an amount, which is why the counter needs a delta.
    for (const auto& a : recorder->arrivals) EXPECT_FALSE(a.amount.has_value());
    // Started 0.2 s apart and waiting 0.2 s more each: arrivals 0.4 s apart.
    EXPECT_NEAR(ends[2] - ends[0], 0.8, 0.05);
    for (auto& piece : controller->_itemList)
        EXPECT_LT(Vector3::Distance(piece->transform()->position(), canvas->transform()->position()), 1e-3f);
}

// A cleared coin must not arrive later: with five coins at a delta of 1, any late arrival would
// lift the count above 10.
TEST_F(CollectingTest, ClearAllStopsTheCoinsWithoutCounting) {
    counter->SetNumber(N("10"));
    counter->SetDelta(N("1"));
    controller->CollectItem(5);
    // Three frames put coins in motion but are too few for one to arrive, so the count must still
    // be untouched.
    Steps(3);
    controller->ClearAll();
    Seconds(2);
    EXPECT_TRUE(counter->Number() == N("10"));
    EXPECT_TRUE(controller->JudgeIfAllStop());
}

}  // namespace
