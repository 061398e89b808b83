#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A 300 x 400 viewport in the screen's middle (x 120..420, y 280..680) clipping a list of ten
// 100-tall buttons, 1000 tall in all, its top at the viewport's top.
struct ScrollFixture : PixelCanvas {
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    std::vector<Button*> rows;
    std::vector<int> clicks = std::vector<int>(10, 0);
    void SetUp() override {
        PixelCanvas::SetUp();
        GameObject* view = Box("Viewport", nullptr, Vector2(0, 0), Vector2(300, 400));
        view->AddComponent<Image>();
        view->AddComponent<RectMask2D>();
        GameObject* list = UiObject("Content", view);
        content = Rt(list);
        content->anchorMin = Vector2(0, 1);
        content->anchorMax = Vector2(1, 1);
        content->pivot = Vector2(0.5f, 1);
        content->sizeDelta = Vector2(0, 0);
        content->SetAnchoredPosition(Vector2(0, 0));
        list->AddComponent<VerticalLayoutGroup>();
        list->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
        for (int i = 0; i < 10; ++i) {
            GameObject* row = Box("Row" + std::to_string(i), list, Vector2(0, 0), Vector2(300, 100));
            row->AddComponent<Image>();
            Button* b = row->AddComponent<Button>();
            b->onClick.AddListener([this, i] { ++clicks[static_cast<size_t>(i)]; });
            rows.push_back(b);
        }
        scroll = view->AddComponent<ScrollRect>();
        scroll->content = content;
        app.Step();  // lays the list out
    }
    void Drag(Vector2 from, Vector2 to, int steps = 10) {
        EventSystem::PointerDown(1, from);
        for (int k = 1; k <= steps; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(steps);
            EventSystem::PointerMove(1, from + (to - from) * t);
            app.Step(1.0f / 60);
        }
        EventSystem::PointerUp(1, to);
    }
    float Offset() const { return content->anchoredPosition().y; }  // how far the list is scrolled up
};

TEST_F(ScrollFixture, ListStartsAtTheTopAndOnlyVisibleRowsTakePresses) {
    EXPECT_NEAR(content->rect().height, 1000, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-4);
    EXPECT_EQ(HitAt(270, 630), "Row0");
    EXPECT_EQ(HitAt(270, 290), "Row3");
    EXPECT_EQ(HitAt(270, 250), "");  // Row4 lies below the viewport
    EXPECT_TRUE(EventSystem::Press(rows[1]->gameObject()));
    EXPECT_EQ(clicks[1], 1);
    EXPECT_FALSE(EventSystem::Press(rows[6]->gameObject()));
    EXPECT_EQ(clicks[6], 0);
}

TEST_F(ScrollFixture, ClampedDragStopsAtTheEnds) {
    scroll->movementType = MovementType::Clamped;
    scroll->inertia = false;
    // Up by 250; the first 25 only start the drag (past the threshold), so the list follows 225.
    Drag(Vector2(270, 300), Vector2(270, 550));
    EXPECT_NEAR(Offset(), 225, 1e-3);
    EXPECT_EQ(HitAt(270, 630), "Row2");
    // A drag is no click on the row it started on.
    EXPECT_EQ(clicks[2] + clicks[3] + clicks[4] + clicks[5], 0);
    Drag(Vector2(270, 300), Vector2(270, 900));  // far past the end: 600 is the most
    EXPECT_NEAR(Offset(), 600, 1e-3);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-4);
    EXPECT_EQ(HitAt(270, 290), "Row9");
    Drag(Vector2(270, 650), Vector2(270, -400));
    EXPECT_NEAR(Offset(), 0, 1e-3);
}

TEST_F(ScrollFixture, ElasticPullSpringsBack) {
    scroll->inertia = false;
    Drag(Vector2(270, 600), Vector2(270, 300));  // down, past the top
    const float pulled = Offset();
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -300);  // the rubber band gives less than the finger moved
    app.RunFor(1.0f, 1.0f / 60);
    EXPECT_NEAR(Offset(), 0, 0.5);
}

TEST_F(ScrollFixture, FlingGlidesOnSlowsDownAndHoldsAtTheEnd) {
    scroll->movementType = MovementType::Clamped;
    // A quick flick: 300 units in 10 frames.
    Drag(Vector2(270, 300), Vector2(270, 600), 10);
    const float released = Offset();
    const float speed = scroll->velocity().y;
    EXPECT_GT(speed, 1000);
    app.RunFor(0.1f, 1.0f / 60);
    EXPECT_GT(Offset(), released + 50);
    EXPECT_LT(scroll->velocity().y, speed);
    app.RunFor(3.0f, 1.0f / 60);
    EXPECT_NEAR(Offset(), 600, 1e-3);  // held at the end
    EXPECT_EQ(scroll->velocity().y, 0);
    // Touching the list stops a glide.
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(Offset(), 300, 1e-3);
    scroll->SetVelocity(Vector2(0, -800));
    EventSystem::PointerDown(2, Vector2(270, 480));
    EXPECT_EQ(scroll->velocity().y, 0);
    EventSystem::PointerUp(2, Vector2(270, 480));
}

}  // namespace
