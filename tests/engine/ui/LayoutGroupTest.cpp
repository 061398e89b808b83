#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;
using namespace engine::testing;

namespace {

// Top-left corner and size of a child in its parent's space, y measured down from the top.
struct Placed {
    float x, y, w, h;
};
Placed PlacedIn(GameObject* child) {
    RectTransform* rt = Rt(child);
    Rect p = rt->parentRect();
    Vector3 lp = rt->localPosition();
    Rect r = rt->rect();
    return {lp.x + r.x - p.x, (p.y + p.height) - (lp.y + r.y + r.height), r.width, r.height};
}

void ExpectPlaced(GameObject* child, Placed want) {
    Placed got = PlacedIn(child);
    EXPECT_NEAR(got.x, want.x, 1e-3) << child->GetName();
    EXPECT_NEAR(got.y, want.y, 1e-3) << child->GetName();
    EXPECT_NEAR(got.w, want.w, 1e-3) << child->GetName();
    EXPECT_NEAR(got.h, want.h, 1e-3) << child->GetName();
}

TEST_F(PixelCanvas, VerticalGroupStacksChildrenWithPaddingAndSpacing) {
    GameObject* list = Box("List", nullptr, Vector2(0, 0), Vector2(300, 500));
    auto* group = list->AddComponent<VerticalLayoutGroup>();
    group->padding = Vector4(10, 20, 5, 5);  // left, right, top, bottom
    group->spacing = 8;
    GameObject* a = Box("A", list, Vector2(0, 0), Vector2(50, 40));
    GameObject* b = Box("B", list, Vector2(0, 0), Vector2(50, 60));
    GameObject* hidden = Box("Hidden", list, Vector2(0, 0), Vector2(50, 999));
    hidden->SetActive(false);
    GameObject* free = Box("Free", list, Vector2(0, 0), Vector2(50, 999));
    free->AddComponent<LayoutElement>()->ignoreLayout = true;
    GameObject* c = Box("C", list, Vector2(0, 0), Vector2(50, 10));
    c->AddComponent<LayoutElement>()->preferredHeight = 30;
    canvas->Layout();
    // Widths stretch to the inner width (300 - 10 - 20); heights are the preferred ones.
    ExpectPlaced(a, {10, 5, 270, 40});
    ExpectPlaced(b, {10, 53, 270, 60});
    ExpectPlaced(c, {10, 121, 270, 30});
    EXPECT_NEAR(Rt(free)->sizeDelta.y, 999, 1e-3);  // left alone

    // Not controlling the width: children keep it and align in the middle.
    group->childControlWidth = false;
    group->childAlignment = TextAnchor::UpperCenter;
    canvas->Layout();
    ExpectPlaced(a, {10 + (270 - 270) / 2.0f, 5, 270, 40});  // a keeps the width the group gave it
    Rt(b)->sizeDelta = Vector2(100, 60);
    canvas->Layout();
    ExpectPlaced(b, {10 + 85, 53, 100, 60});
    // Reversed, from the bottom of the free space.
    group->reverseArrangement = true;
    group->childAlignment = TextAnchor::LowerCenter;
    canvas->Layout();
    ExpectPlaced(c, {10 + (270 - PlacedIn(c).w) / 2, 500 - 5 - 130 - 16, PlacedIn(c).w, 30});
}

TEST_F(PixelCanvas, ContentFitterSizesAListToItsChildrenBottomUp) {
    GameObject* content = Box("Content", nullptr, Vector2(0, 0), Vector2(300, 10));
    Rt(content)->pivot = Vector2(0.5f, 1);
    content->AddComponent<VerticalLayoutGroup>()->spacing = 10;
    content->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    // A nested row that fits itself to its own children.
    GameObject* row = Box("Row", content, Vector2(0, 0), Vector2(300, 1));
    auto* rowGroup = row->AddComponent<HorizontalLayoutGroup>();
    rowGroup->childForceExpandHeight = false;
    row->AddComponent<ContentSizeFitter>()->verticalFit = FitMode::PreferredSize;
    Box("Tall", row, Vector2(0, 0), Vector2(40, 70));
    Box("Short", row, Vector2(0, 0), Vector2(40, 20));
    for (int i = 0; i < 3; ++i) Box("Item" + std::to_string(i), content, Vector2(0, 0), Vector2(300, 50));
    canvas->Layout();
    EXPECT_NEAR(Rt(row)->rect().height, 70, 1e-3);
    EXPECT_NEAR(Rt(content)->rect().height, 70 + 3 * 50 + 3 * 10, 1e-3);
    // The top stays where it was: the pivot is on it.
    EXPECT_NEAR(Rt(content)->localPosition().y, 0, 1e-3);
}

TEST_F(PixelCanvas, GridFillsRowsFromTheUpperLeft) {
    GameObject* grid = Box("Grid", nullptr, Vector2(0, 0), Vector2(340, 400));
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = Vector2(100, 80);
    g->spacing = Vector2(10, 5);
    std::vector<GameObject*> cells;
    for (int i = 0; i < 7; ++i) cells.push_back(Box("Cell" + std::to_string(i), grid, Vector2(0, 0), Vector2(1, 1)));
    canvas->Layout();
    // 340 holds three columns of 100 with 10 between.
    EXPECT_EQ(g->Columns(340, 7), 3);
    ExpectPlaced(cells[0], {0, 0, 100, 80});
    ExpectPlaced(cells[2], {220, 0, 100, 80});
    ExpectPlaced(cells[3], {0, 85, 100, 80});
    ExpectPlaced(cells[6], {0, 170, 100, 80});
    const struct {
        GridConstraint c;
        int count;
        int columns;
    } cases[] = {{GridConstraint::FixedColumnCount, 2, 2},
                 {GridConstraint::FixedRowCount, 2, 4},
                 {GridConstraint::Flexible, 0, 3}};
    for (const auto& k : cases) {
        g->constraint = k.c;
        g->constraintCount = k.count;
        EXPECT_EQ(g->Columns(340, 7), k.columns) << static_cast<int>(k.c);
    }
    // Centred as a block, and its preferred height with two columns is four rows.
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraintCount = 2;
    g->childAlignment = TextAnchor::UpperCenter;
    canvas->Layout();
    ExpectPlaced(cells[1], {(340 - 210) / 2.0f + 110, 0, 100, 80});
    std::vector<LayoutChild> kids;
    for (GameObject* c : cells) kids.push_back({Rt(c), nullptr});
    EXPECT_NEAR(g->PreferredSize(Rt(grid)->rect(), kids).y, 4 * 80 + 3 * 5, 1e-3);
}

}  // namespace
