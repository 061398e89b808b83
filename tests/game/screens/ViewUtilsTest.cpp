// The row binding the shops share, the row's two hint colours and the bonus texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/HeadlessApp.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Sprite.h"
#include "game/screens/UpgradeItem.h"
#include "game/screens/UpgradeView.h"
#include "game/screens/ViewUtils.h"
#include "game/screens/WeaponDisplayRT.h"

namespace {

using Runtime::ViewUtils;

// Records what the binder last did to a view, so the tests can read it without real interface
// objects.
struct Row {
    int value = 0;
    bool shown = true;
    int renders = 0;
};

// A binder over ints whose views record what they were last given.
struct Rows {
    // Owning each row separately keeps the raw pointers given to the binder valid when this vector
    // grows.
    std::vector<std::unique_ptr<Row>> made;
    // The callbacks make, update and hide a row. They capture this, so a Rows object must stay
    // where it was built. Updating also shows the row again, because it may have been hidden
    // earlier.
    std::unique_ptr<ViewUtils::ItemListBinder<int, Row>> binder = ViewUtils::Bind<int, Row>(
        {},
        [this](const int& v) {
            made.push_back(std::make_unique<Row>());
            made.back()->value = v;
            ++made.back()->renders;
            return made.back().get();
        },
        [](const int& v, Row* r) {
            r->value = v;
            r->shown = true;
        },
        [](Row* r) { r->shown = false; });
};

TEST(ItemListBinderTest, ShrinkingHidesRowsAndGrowingReusesThemBeforeMakingNew) {
    Rows rows;
    EXPECT_TRUE(rows.binder->Views.empty());  // nothing rendered on Bind
    rows.binder->UpdateData({1, 2, 3});
    ASSERT_EQ(rows.made.size(), 3u);
    rows.binder->UpdateData({7});
    // Shrinking to one item keeps all three views; the surplus ones are only hidden.
    EXPECT_EQ(rows.binder->Views.size(), 3u);
    EXPECT_EQ(rows.made[0]->value, 7);
    EXPECT_TRUE(rows.made[0]->shown);
    EXPECT_FALSE(rows.made[1]->shown);
    EXPECT_FALSE(rows.made[2]->shown);
    // The kept rows take 4, 5 and 6 in order, and only 8 needs the make callback.
    rows.binder->UpdateData({4, 5, 6, 8});
    ASSERT_EQ(rows.made.size(), 4u);  // three reused, one new
    EXPECT_TRUE(rows.made[2]->shown);
    EXPECT_EQ(rows.made[2]->value, 6);
    EXPECT_EQ(rows.made[3]->value, 8);
    rows.binder->UpdateDatumAt(9, 1);
    EXPECT_EQ(rows.made[1]->value, 9);
    rows.binder->UpdateDatumAt(9, 10);  // past the end: nothing
    // An index past the end neither appends nor changes the data size.
    EXPECT_EQ(rows.binder->Data.size(), 4u);
}

TEST(ViewTextsTest, BonusesAndFloatsReadAsTheShopsShowThem) {
    // Type 0 reads as a percentage and type 1 as a plain number, with a decimal only when needed.
    // 0.1f is slightly more than a tenth, yet must still read as 10%.
    const struct {
        int bonusType;
        float bonus;
        const char* text;
    } cases[] = {{0, 0.25f, "+25%"}, {0, 0, "+0%"}, {1, 3, "+3"}, {1, 4.5f, "+4.5"}, {0, 0.1f, "+10%"}};
    for (const auto& c : cases) EXPECT_EQ(Runtime::UpgradeView::BonusText(c.bonusType, c.bonus), c.text) << c.text;
    EXPECT_EQ(ViewUtils::Format("{0}/{1}", "30", "75"), "30/75");
    EXPECT_EQ(ViewUtils::Format("+{0}/Min", "10"), "+10/Min");
    EXPECT_EQ(ViewUtils::Notation(Modules::Patterns::BigNumber(30.0)), "30");
}

TEST(UpgradeItemTest, TheHintIsOrangeWhenAffordableAndGreyWhenNot) {
    // Kept for the whole test, so that the objects below live inside a running engine.
    engine::HeadlessApp app;
    engine::GameObject* go = engine::GameObject::Create("Row");
    auto* row = go->AddComponent<Runtime::UpgradeItem>();
    engine::GameObject* hint = engine::GameObject::Create("Hint", go->transform());
    row->_Hint = hint->AddComponent<engine::Text>();
    row->_BtnBG = go->AddComponent<engine::Image>();
    auto grey = std::make_shared<engine::Sprite>();
    auto orange = std::make_shared<engine::Sprite>();
    // The state is the index into this list: 0 picks grey and 1 picks orange.
    row->_StateSprites = {grey, orange};
    row->UpdateBtnState(1);
    EXPECT_EQ(row->BtnState(), 1);
    // Compares pointers, since the two empty sprites differ only in identity.
    EXPECT_EQ(row->_BtnBG->sprite, orange);
    // One step of a colour byte is about 0.0039, so this tolerance rejects even the neighbouring
    // value.
    EXPECT_NEAR(row->_Hint->color.r, 0xD6 / 255.0f, 1e-3f);
    EXPECT_NEAR(row->_Hint->color.g, 0x56 / 255.0f, 1e-3f);
    EXPECT_NEAR(row->_Hint->color.b, 0, 1e-3f);
    row->UpdateBtnState(0);
    EXPECT_EQ(row->_BtnBG->sprite, grey);
    EXPECT_NEAR(row->_Hint->color.r, 0x5E / 255.0f, 1e-3f);
    EXPECT_NEAR(row->_Hint->color.b, 0x5C / 255.0f, 1e-3f);
    EXPECT_FLOAT_EQ(row->_Hint->color.a, 1);
}

TEST(WeaponDisplayRTTest, ShowsExactlyTheModelOfItsIndexAndNoneOutside) {
    engine::HeadlessApp app;
    engine::GameObject* rig = engine::GameObject::Create("Rig");
    auto* display = rig->AddComponent<Runtime::WeaponDisplayRT>();
    std::vector<engine::GameObject*> models;
    for (const char* name : {"A", "B", "C"}) {
        models.push_back(engine::GameObject::Create(name, rig->transform()));
        // Added in creation order, so an index means the same model in both lists.
        display->_DisplayObjects.push_back(models.back());
    }
    display->SetDisplayIndex(1);
    EXPECT_EQ(display->DisplayIndex(), 1);
    EXPECT_FALSE(models[0]->activeSelf());
    EXPECT_TRUE(models[1]->activeSelf());
    EXPECT_FALSE(models[2]->activeSelf());
    display->SetDisplayIndex(7);
    // Index 7 has no model among three, so model 1, shown before, must be hidden too.
    for (engine::GameObject* m : models) EXPECT_FALSE(m->activeSelf());
}

}  // namespace
