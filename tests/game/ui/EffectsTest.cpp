/*
 * Runs the short-lived UI effects frame by frame and checks their text, alpha, position and
 * callbacks at chosen moments. Toasts go through a waiting list, floating texts and touch marks
 * are copied from a template and pooled, and the two transitions report their middle and their end
 * through callbacks. Steps are small and fixed, so timings can be compared to within about one
 * frame. Pooled effects are assembled on an inactive object and switched on once their template is
 * set.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "game/ui/CloudTransition.h"
#include "game/ui/FlashTransition.h"
#include "game/ui/FloatingText.h"
#include "game/ui/Toast.h"
#include "game/ui/TouchTrace.h"
#include "tests/game/ui/UiFixture.h"

using namespace Runtime;

namespace {

class EffectsTest : public uitest::UiFixture {
protected:
    engine::GameObject* Overlay() { return canvases[UILayer::OVERLAY]->gameObject(); }
    // Tests compare this with absolute values such as 0.3 or 9, so they rely on the engine clock
    // standing at about zero when a test begins.
    static float Now() { return engine::Time::time(); }

    // A floating-text component on a plain object at the origin with its template as a child.
    FloatingText* MakeFloatingText() {
        engine::GameObject* go = engine::GameObject::Create("Hints");
        // Switching on triggers the template check. On an active object that check could run
        // before _Template is set and leave the component refusing every call.
        go->SetActive(false);
        auto* ft = go->AddComponent<FloatingText>();
        ft->_Template = engine::GameObject::Create("Template", go->transform())->AddComponent<engine::Text>();
        go->SetActive(true);
        return ft;
    }
};

TEST_F(EffectsTest, ToastsShowOneAfterAnotherNewestFirst) {
    engine::GameObject* go = uitest::UiObject("Toast", Overlay());
    go->AddComponent<engine::CanvasGroup>();
    auto* toast = go->AddComponent<Toast>();
    toast->_Content = uitest::UiObject("Text", go)->AddComponent<engine::Text>();
    int clears = 0;
    float clearedAt = -1;
    toast->SetOnClear([&] {
        ++clears;
        clearedAt = Now();
    });
    toast->ShowToast("first");
    toast->ShowToast("second");
    toast->ShowToast("third");
    // The repeat is dropped and does not move up either: "third" still shows first, and the list
    // empties after three showings, not four.
    toast->ShowToast("second");  // already waiting: not queued again
    // Record which text is up, and how visible, at a few points of each 3-second showing.
    struct Seen {
        float at;
        std::string text;
        float alpha;
    };
    std::vector<Seen> seen;
    const float dt = 0.05f;
    for (float t = 0; t < 10; t += dt) {
        Step(1, dt);
        // The engine's time is stored, not the loop's t, because Now() is what the callback
        // records too.
        seen.push_back({Now(), toast->_Content->text, go->GetComponent<engine::CanvasGroup>()->alpha});
    }
    auto at = [&](float when) {
        // Finds the first sample at or after the wanted time. The 1e-4 margin absorbs rounding
        // from adding 0.05 many times, which could leave a sample at 3.9999 instead of 4.
        for (const Seen& s : seen)
            if (s.at >= when - 1e-4f) return s;
        return seen.back();
    };
    EXPECT_EQ(at(1.0f).text, "third");
    EXPECT_FLOAT_EQ(at(1.0f).alpha, 1);
    EXPECT_EQ(at(4.0f).text, "second");
    EXPECT_EQ(at(7.0f).text, "first");
    // Each fades in from nothing: never two at once.
    EXPECT_LT(at(3.1f).alpha, 0.35f);
    EXPECT_LT(at(6.1f).alpha, 0.35f);
    // The callback belongs to the emptied list, not to each toast, so three showings give one
    // call.
    EXPECT_EQ(clears, 1);
    // Three showings of 3 s, each starting in the frame after the one before ends.
    EXPECT_GE(clearedAt, 9.0f);
    // The upper limit leaves five frames of 0.05 s for the handovers between showings.
    EXPECT_LE(clearedAt, 9.25f);
    EXPECT_FALSE(toast->isPlaying);
}

TEST_F(EffectsTest, ElevenFloatingTextsInOneFrameShowTen) {
    FloatingText* ft = MakeFloatingText();
    // All calls come before any frame runs, so none can expire and make room. The eleventh finds
    // ten active and adds no further copy.
    for (int i = 0; i < 11; ++i) ft->PopUp("FULL!", engine::Vector3(0, 0, 0), true);
    EXPECT_EQ(ft->activeCount(), 10);
    EXPECT_EQ(ft->transform()->childCount(), 11);  // the hidden template and ten copies
    EXPECT_FALSE(ft->_Template->gameObject()->activeSelf());
}

TEST_F(EffectsTest, AFloatingTextRisesFadesAndIsReused) {
    FloatingText* ft = MakeFloatingText();
    ft->_RandomX = 5;  // no randomness asked for: no offset
    // With true, the position is taken as local to the effect's object. The touch mark test passes
    // false and checks the world position.
    ft->PopUp("FULL!", engine::Vector3(2, 3, 0), true);
    ASSERT_EQ(ft->activeCount(), 1);
    // The reference is kept because the entry leaves activePool on recycling, and the test must
    // recognise the same object later.
    engine::Ref<engine::Text> text = ft->activePool.begin()->second;
    EXPECT_EQ(text->text, "FULL!");
    EXPECT_EQ(text->transform()->localPosition(), engine::Vector3(2, 3, 0));
    EXPECT_EQ(text->color.a, 1);
    RunFor(0.5f, 0.01f);
    EXPECT_NEAR(text->transform()->localPosition().y, 3.5f, 1e-3);
    // Halfway through its second the text has risen 0.5 but lost only a quarter of its alpha. That
    // fits 1 - t * t at t = 0.5, where a linear fade would give 0.5.
    EXPECT_NEAR(text->color.a, 0.75f, 1e-3);
    // This brings the age to 0.99 s, just short of the end, and the next run takes it to 1.01 s.
    // Together they pin the lifetime to one second.
    RunFor(0.49f, 0.01f);
    EXPECT_TRUE(text->gameObject()->activeSelf());
    RunFor(0.02f, 0.01f);
    // Recycled after its second.
    EXPECT_FALSE(text->gameObject()->activeSelf());
    EXPECT_EQ(ft->activeCount(), 0);
    EXPECT_EQ(ft->recyclePool.Count(), 1);
    ft->PopUp("again", engine::Vector3(0, 0, 0), false);
    // The same object comes back instead of a new copy, so everything the last showing changed
    // must be reset: active flag, text and alpha.
    EXPECT_EQ(ft->activePool.begin()->second.get(), text.get());
    EXPECT_TRUE(text->gameObject()->activeSelf());
    EXPECT_EQ(text->text, "again");
    EXPECT_EQ(text->color.a, 1);
}

TEST_F(EffectsTest, RandomOffsetsStayWithinTheirAmplitude) {
    FloatingText* ft = MakeFloatingText();
    ft->_RandomX = 5;
    ft->_RandomnessX = 1;
    // Raised above the 20 texts made here, since the default limit of ten would stop half of them.
    ft->_MaxParticles = 50;
    bool moved = false;
    for (int i = 0; i < 20; ++i) ft->PopUp("x", engine::Vector3(0, 1, 0), true);
    for (auto& [id, text] : ft->activePool) {
        const engine::Vector3 p = text->transform()->localPosition();
        EXPECT_LE(std::abs(p.x), 5.0f);
        // Only x was given randomness, and no frame has run, so y has neither an offset nor any
        // rise.
        EXPECT_EQ(p.y, 1.0f);
        moved = moved || p.x != 0;
    }
    // Without this, a pool that ignored the randomness would pass, since zero is within the
    // amplitude too.
    EXPECT_TRUE(moved);
}

TEST_F(EffectsTest, AMissingOrOwnTemplateWarnsOnceAndIgnoresCalls) {
    engine::GameObject* a = engine::GameObject::Create("NoTemplate");
    a->SetActive(false);
    auto* none = a->AddComponent<FloatingText>();
    a->SetActive(true);
    none->PopUp("x", engine::Vector3(0, 0, 0), true);
    Step();
    engine::GameObject* b = engine::GameObject::Create("OwnTemplate");
    b->SetActive(false);
    auto* own = b->AddComponent<TouchTrace>();
    // The template sits on the effect's own object, which is refused: copying it would copy the
    // effect along with it.
    own->_Template = b->AddComponent<engine::CanvasGroup>();
    b->SetActive(true);
    own->PopUp(engine::Vector3(0, 0, 0), true);
    EXPECT_FALSE(none->passedChecks);
    EXPECT_FALSE(own->passedChecks);
    EXPECT_EQ(none->activeCount() + own->activeCount(), 0);
    // Exactly two warnings, one for each component, although each was also asked to pop up. The
    // refused calls themselves stay silent.
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "FloatingText: Template component is not allowed to be null!",
                            "TouchTrace: Attaching CanvasGroup component of its own as a template is not allowed!"}));
}

TEST_F(EffectsTest, ATouchMarkGrowsAndFades) {
    engine::GameObject* go = uitest::UiObject("Traces", Overlay());
    go->SetActive(false);
    auto* trace = go->AddComponent<TouchTrace>();
    trace->_Template = uitest::UiObject("Mark", go)->AddComponent<engine::CanvasGroup>();
    trace->_Scale = engine::Vector3(2, 2, 1);
    go->SetActive(true);
    trace->PopUp(engine::Vector3(100, 200, 0), false);
    engine::CanvasGroup* mark = trace->activePool.begin()->second.get();
    EXPECT_EQ(mark->transform()->position(), engine::Vector3(100, 200, 0));
    RunFor(0.5f, 0.01f);
    // _Scale multiplies the growth curve on each axis. At half time the curve gives 0.625, so x is
    // 1.25 and z, with a scale of 1, is 0.625.
    EXPECT_NEAR(mark->transform()->localScale().x, 2 * 0.625f, 1e-3);
    EXPECT_NEAR(mark->transform()->localScale().z, 0.625f, 1e-3);
    EXPECT_NEAR(mark->alpha, 0.75f, 1e-3);
}

TEST_F(EffectsTest, TheFlashCoversAtItsMiddleAndBlocksInputThroughout) {
    int clicks = 0;
    engine::GameObject* below = uitest::UiObject("Below", Overlay());
    static_cast<engine::RectTransform*>(below->transform())->sizeDelta = engine::Vector2(200, 100);
    below->AddComponent<engine::Image>();
    below->AddComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
    // Created after the button under the same parent, so it lies in front and can take the
    // button's presses once it blocks raycasts.
    engine::GameObject* maskGo = uitest::UiObject("Mask", Overlay());
    static_cast<engine::RectTransform*>(maskGo->transform())->StretchToParent();
    maskGo->AddComponent<engine::Image>()->color = engine::Color(1, 1, 1, 1);
    auto* mask = maskGo->AddComponent<engine::CanvasGroup>();
    mask->alpha = 0;
    mask->blocksRaycasts = false;
    auto* flash = Overlay()->AddComponent<FlashTransition>();
    flash->_Mask = mask;
    float intervalAt = -1, completeAt = -1;
    bool blockedThroughout = true;
    // The callback for the end comes first and the one for the middle second, the reverse of the
    // order in which they run.
    flash->Display([&] { completeAt = Now(); }, [&] { intervalAt = Now(); });
    // 98 steps reach 0.98 s, just before the flash ends. Pressing on each step shows that input is
    // blocked even while the mask is nearly transparent.
    for (int i = 0; i < 98; ++i) {
        Step(1, 0.01f);
        blockedThroughout = blockedThroughout && !engine::EventSystem::Press(below);
        // intervalAt starts at -1, so the alpha check begins only after the middle callback has
        // run. From then until 0.6 s the mask must be fully opaque.
        if (intervalAt > 0 && Now() < 0.6f) {
            EXPECT_NEAR(mask->alpha, 1, 1e-4);
        }
    }
    EXPECT_TRUE(blockedThroughout);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(intervalAt, 0.3f, 0.011f);
    RunFor(0.03f, 0.01f);
    EXPECT_NEAR(completeAt, 1.0f, 0.011f);
    EXPECT_EQ(mask->alpha, 0);
    // Once finished, the mask must stop blocking. Being invisible alone would not let presses
    // through.
    EXPECT_TRUE(engine::EventSystem::Press(below));
    EXPECT_EQ(clicks, 1);
}

TEST_F(EffectsTest, TheCloudsCloseWaitAndPartToEitherSide) {
    engine::GameObject* go = uitest::UiObject("Clouds", Overlay());
    auto panel = [&](const char* name, float x) {
        engine::GameObject* p = uitest::UiObject(name, go);
        static_cast<engine::RectTransform*>(p->transform())->sizeDelta = engine::Vector2(540, 960);
        // The y of 7 is there to show that the clouds move along x only.
        p->transform()->SetLocalPosition(engine::Vector3(x, 7, 0));
        return p->transform();
    };
    auto* clouds = go->AddComponent<CloudTransition>();
    clouds->_Left = panel("Left", -540);
    // 300 is deliberately not the mirror of -540. The right panel must still part to 540, so the
    // end position doesn't come from where it started.
    clouds->_Right = panel("Right", 300);
    float intervalAt = -1, completeAt = -1;
    clouds->Display([&] { completeAt = Now(); }, [&] { intervalAt = Now(); });
    RunFor(1.0f, 0.01f);
    EXPECT_NEAR(clouds->_Left->localPosition().x, 0, 1e-3);
    EXPECT_NEAR(clouds->_Right->localPosition().x, 0, 1e-3);
    EXPECT_EQ(clouds->_Left->localPosition().y, 7);
    RunFor(1.6f, 0.01f);
    // The clouds are closed by 1 s, wait until 1.5 s for the middle callback, and have parted by
    // 2.5 s.
    EXPECT_NEAR(intervalAt, 1.5f, 0.011f);
    EXPECT_NEAR(completeAt, 2.5f, 0.011f);
    EXPECT_NEAR(clouds->_Left->localPosition().x, -540, 1e-3);
    EXPECT_NEAR(clouds->_Right->localPosition().x, 540, 1e-3);
}

}  // namespace
