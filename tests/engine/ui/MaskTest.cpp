#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/render/Material.h"
#include "engine/ui/Mask.h"
#include "engine/ui/UIRenderer.h"

using namespace engine;
using namespace engine::testing;

namespace {

// A 200 x 200 panel in the screen's middle (x 170..370, y 380..580) holding a 400 x 100 item
// that sticks out of it on both sides (x 70..470, y 430..530).
struct MaskFixture : PixelCanvas {
    GameObject* panel = nullptr;
    Image* item = nullptr;
    void MakePanel(bool stencil) {
        panel = Box("Panel", nullptr, Vector2(0, 0), Vector2(200, 200));
        if (stencil) {
            panel->AddComponent<Image>();
            panel->AddComponent<Mask>()->showMaskGraphic = false;
        } else {
            panel->AddComponent<RectMask2D>();
        }
        item = ImageBox("Item", panel, Vector2(0, 0), Vector2(400, 100));
    }
};

TEST_F(MaskFixture, ChildrenAreHitOnlyWhereTheirMaskShowsThem) {
    for (bool stencil : {false, true}) {
        SCOPED_TRACE(stencil ? "Mask" : "RectMask2D");
        MakePanel(stencil);
        EXPECT_EQ(HitAt(270, 480), "Item");
        EXPECT_EQ(HitAt(180, 480), "Item");
        EXPECT_EQ(HitAt(100, 480), "");  // on the item, outside the mask
        EXPECT_EQ(HitAt(450, 480), "");
        // Inside the panel but off the item: the mask's own graphic takes it.
        EXPECT_EQ(HitAt(270, 400), stencil ? "Panel" : "");
        // A disabled mask clips nothing.
        if (stencil)
            panel->GetComponent<Mask>()->SetEnabled(false);
        else
            panel->GetComponent<RectMask2D>()->SetEnabled(false);
        EXPECT_EQ(HitAt(100, 480), "Item");
        Object::DestroyImmediate(panel);
    }
}

TEST_F(MaskFixture, NestedMasksClipToWhatBothShow) {
    GameObject* outer = Box("Outer", nullptr, Vector2(0, 0), Vector2(200, 200));  // x 170..370
    outer->AddComponent<Image>();
    outer->AddComponent<Mask>();
    GameObject* inner = Box("Inner", outer, Vector2(100, 0), Vector2(200, 200));  // x 270..470
    inner->AddComponent<Image>();
    inner->AddComponent<Mask>();
    ImageBox("Wide", inner, Vector2(0, 0), Vector2(540, 100));  // y 430..530
    EXPECT_EQ(HitAt(320, 480), "Wide");                         // inside both
    EXPECT_EQ(HitAt(200, 480), "Outer");                        // the outer mask only: its own graphic
    EXPECT_EQ(HitAt(420, 480), "");                             // the inner mask only: hidden by the outer one
    EXPECT_EQ(HitAt(320, 400), "Inner");

    // Drawn: each mask writes its level, the child tests for level 2, and each level is undone.
    UIRenderer::BuildDrawList();
    std::vector<render::StencilState> st;
    for (const UIDrawCommand& c : UIRenderer::drawListCommands()) st.push_back(c.stencil);
    ASSERT_EQ(st.size(), 5u);
    EXPECT_EQ(st[0].pass, render::StencilOp::Increment);
    EXPECT_EQ(st[0].reference, 0);
    EXPECT_EQ(st[1].pass, render::StencilOp::Increment);
    EXPECT_EQ(st[1].reference, 1);
    EXPECT_EQ(st[2].compare, render::CompareFunction::Equal);
    EXPECT_EQ(st[2].reference, 2);
    EXPECT_EQ(st[2].pass, render::StencilOp::Keep);
    EXPECT_EQ(st[3].pass, render::StencilOp::Decrement);
    EXPECT_EQ(st[3].reference, 2);
    EXPECT_FALSE(st[3].colorWrite);
    EXPECT_EQ(st[4].pass, render::StencilOp::Decrement);
    EXPECT_EQ(st[4].reference, 1);
}

TEST_F(MaskFixture, CutOutIsShownAndHitOnlyOutsideItsMask) {
    Image* hole = ImageBox("Hole", nullptr, Vector2(0, 0), Vector2(100, 100));  // x 220..320
    hole->raycastTarget = false;
    hole->gameObject()->AddComponent<Mask>()->showMaskGraphic = false;
    Image* shade = ImageBox("Shade", hole->gameObject(), Vector2(0, 0), Vector2(540, 960));
    shade->material = std::make_shared<Material>();
    shade->material->SetInt("_StencilComp", static_cast<int>(render::CompareFunction::NotEqual));
    EXPECT_EQ(HitAt(270, 480), "");
    EXPECT_EQ(HitAt(50, 50), "Shade");
    UIRenderer::BuildDrawList();
    ASSERT_EQ(UIRenderer::drawListCommands().size(), 3u);
    EXPECT_EQ(UIRenderer::drawListCommands()[1].stencil.compare, render::CompareFunction::NotEqual);
    EXPECT_EQ(UIRenderer::drawListCommands()[1].stencil.reference, 1);
}

TEST_F(MaskFixture, CutOutMadeAfterTheTreeWasReadIsHitFromTheNextDrawOn) {
    Image* hole = ImageBox("Hole", nullptr, Vector2(0, 0), Vector2(100, 100));
    hole->raycastTarget = false;
    hole->gameObject()->AddComponent<Mask>();
    Image* shade = ImageBox("Shade", hole->gameObject(), Vector2(0, 0), Vector2(540, 960));
    EXPECT_EQ(HitAt(50, 50), "");  // an ordinary child: hidden outside its mask
    shade->material = std::make_shared<Material>();
    shade->material->SetInt("_StencilComp", static_cast<int>(render::CompareFunction::NotEqual));
    UIRenderer::BuildDrawList();
    EXPECT_EQ(HitAt(50, 50), "Shade");
    EXPECT_EQ(HitAt(270, 480), "");
}

TEST_F(MaskFixture, RectMaskScissorsAndLeavesOutWhatIsOutOfView) {
    MakePanel(false);
    ImageBox("FarBelow", panel, Vector2(0, -400), Vector2(100, 100));
    UIRenderer::BuildDrawList();
    const auto& cmds = UIRenderer::drawListCommands();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_TRUE(cmds[0].scissor);
    EXPECT_EQ(cmds[0].scissorRect.x, 170);
    EXPECT_EQ(cmds[0].scissorRect.y, 380);
    EXPECT_EQ(cmds[0].scissorRect.width, 200);
    EXPECT_EQ(cmds[0].scissorRect.height, 200);
    EXPECT_EQ(cmds[0].indexCount, 6u);  // the item only: the far one is culled
    EXPECT_EQ(cmds[0].stencil.compare, render::CompareFunction::Disabled);
}

TEST_F(MaskFixture, NeighboursWithOneTextureShareADrawCall) {
    for (int i = 0; i < 5; ++i) ImageBox("Tile" + std::to_string(i), nullptr, Vector2(i * 50.0f, 0), Vector2(40, 40));
    UIRenderer::BuildDrawList();
    ASSERT_EQ(UIRenderer::drawListCommands().size(), 1u);
    EXPECT_EQ(UIRenderer::drawListCommands()[0].indexCount, 30u);
    // A graphic faded out by its canvas group draws nothing.
    GameObject* faded = Box("Faded", nullptr, Vector2(0, 0), Vector2(10, 10));
    faded->AddComponent<CanvasGroup>()->alpha = 0;
    ImageBox("Ghost", faded, Vector2(0, 0), Vector2(10, 10));
    UIRenderer::BuildDrawList();
    EXPECT_EQ(UIRenderer::drawListCommands()[0].indexCount, 30u);
}

TEST_F(MaskFixture, NodeCacheFollowsObjectsAndComponentsComingAndGoing) {
    MakePanel(false);
    EXPECT_EQ(HitAt(100, 480), "");
    // Removing the mask component, then adding a fresh one.
    Object::DestroyImmediate(panel->GetComponent<RectMask2D>());
    EXPECT_EQ(HitAt(100, 480), "Item");
    panel->AddComponent<RectMask2D>();
    EXPECT_EQ(HitAt(100, 480), "");
    // A destroyed item is gone from the walk; a new sibling order draws in the new order.
    Image* top = ImageBox("Top", nullptr, Vector2(0, 0), Vector2(50, 50));
    EXPECT_EQ(HitAt(270, 480), "Top");
    top->transform()->SetAsFirstSibling();
    EXPECT_EQ(HitAt(270, 480), "Item");
    Object::DestroyImmediate(item->gameObject());
    EXPECT_EQ(HitAt(270, 480), "Top");
}

}  // namespace
