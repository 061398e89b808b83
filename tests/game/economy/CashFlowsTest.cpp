// Every road cash takes, end to end, with exact sums: enemy loot into the case, the bar's pile
// into the coins, selling the case in ten tenths, the level reward counting up.
#include "CashFixture.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/Resources.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/data/PlayerDataManager.h"
#include "game/economy/CashBox.h"
#include "game/economy/Collecting3DAnimation.h"
#include "game/economy/Collecting3DEffectController.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/economy/ExtraMoneyPopper.h"
#include "game/economy/HomeMoneyReceiver.h"
#include "game/persistence/CommonDataCollection.h"

using namespace Runtime;
using namespace cashtest;
using Data::DBCollection::CommonDataCollection;
using Data::Manager::PlayerDataManager;
using engine::Vector3;

namespace {

// A plain number, one with a suffix and one with more decimals, so that the sums are checked at
// very different sizes.
const char* const kAmounts[] = {"7", "1.1K", "123.45aa"};

// Holds one player with two separate effect controllers: collect drops loot that lies until it is
// touched, while saleEffects sends pieces to saleReceiver without any touch. Tests drive the first
// through WalkOver and the second through Sell.
class CashFlowsTest : public CashWorld {
protected:
    void SetUp() override {
        // The base comes first because the prefabs loaded below are read from the content it sets
        // up.
        CashWorld::SetUp();
        player = Make("Player", {0, 0, 0});
        player->AddComponent<DropMoneyReceiver>();
        collect = player->AddComponent<Collecting3DEffectController>();
        collect->_ItemPrefab.prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Game/CashBundle");
        collect->_ItemReceiver = player->transform();
        // With this type the pieces stay on the ground until PickUp is called. The sale controller
        // below keeps its default type, and its pieces arrive by themselves.
        collect->_CollectItemType = CollectItemType::PICKUP;
        collect->_RisePara = 0.1f;
        collect->_DispersePara = 0.06f;
        collect->_ParabolaHeightPercent = 0.5f;
        collect->_ParabolaDuration = 0.4f;
        dropParent = Make("DropMoneyParent")->transform();

        engine::GameObject* sale = Make("SaleArea", {0.4f, 0, 0.3f});
        saleReceiver = Make("SaleReceiver", {0.4f, 0.05f, 0.4f}, sale->transform())->AddComponent<HomeMoneyReceiver>();
        saleEffects = sale->AddComponent<Collecting3DEffectController>();
        saleEffects->_ItemPrefab.prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Game/SaleCash");
        saleEffects->_ItemReceiver = saleReceiver->transform();
        saleEffects->_PopPosition = Make("SalePop", {}, sale->transform())->transform();
    }
    // The leader after every frame: whatever cash its capsule touches is picked up.
    void WalkOver(const Vector3& at, float seconds) {
        player->transform()->SetPosition(at);
        // The cast drops any part of a frame: 2 seconds at 0.02 a step gives 100 passes.
        for (int i = 0; i < static_cast<int>(seconds / kStep); ++i) {
            const Vector3 p = player->transform()->position();
            // The mask keeps only the money layer, so the player and scenery are not returned. The
            // query runs before the step, so a piece touched in this pass starts to move in the
            // same frame.
            for (engine::Collider* c :
                 engine::Physics::OverlapCapsule(p, p + Vector3(0, 0.1f, 0), 0.09f, 1 << kMoneyLayer))
                collect->PickUp(c->GetComponent<Collecting3DAnimation>());
            Steps(1);
        }
    }
    // The sale: ten pieces at the player, each carrying minus a tenth of the case.
    void Sell() {
        ASSERT_TRUE(saleEffects->JudgeIfAllStop());
        // Read before any piece lands, because the case shrinks with each landing and every tenth
        // must be of the full amount.
        const BigNumber cash = PlayerDataManager::Instance().CashCaseAmount;
        saleEffects->CollectItemAtPosition(10, player->transform()->position());
        // Set after the pieces are spawned but before a frame runs, so they all land with this
        // value. For a case of 1.1K it is -110, and ten of them take out 1.1K.
        saleReceiver->delta = BigNumber::Zero - cash / BigNumber(10.0, 0);
        Seconds(3);
    }

    engine::GameObject* player = nullptr;
    Collecting3DEffectController* collect = nullptr;
    engine::Transform* dropParent = nullptr;
    HomeMoneyReceiver* saleReceiver = nullptr;
    Collecting3DEffectController* saleEffects = nullptr;
};

TEST_F(CashFlowsTest, EnemyLootFillsTheCaseByExactlyWhatDropped) {
    for (const char* amount : kAmounts) {
        SCOPED_TRACE(amount);
        // Lives for one amount only. A bank left over from the last round would add each pick-up a
        // second time.
        CaseBank bank;
        PlayerDataManager::Instance().Case().SetAmount(BigNumber::Zero);
        pickUps.clear();
        // The last two columns are the worth of a piece and the number of pieces, so GetDropReward
        // yields the amount and 4.
        WriteCharacters(std::string("101,1,10,") + amount + ",4\n");
        const auto [each, count] = PlayerDataManager::Instance().GetDropReward(101);
        const Vector3 enemyAt{0.6f, 0.003f, 1.2f};
        collect->CollectItemAtPositionAndSetParent(count, dropParent, enemyAt, each);
        Seconds(3);
        EXPECT_FALSE(collect->JudgeIfAllStop());  // lying on the ground
        // Dropping loot sends no message; only the walk over it does.
        EXPECT_TRUE(pickUps.empty());
        WalkOver({0.6f, 0, 1.2f}, 2);
        ASSERT_EQ(pickUps.size(), 4u);
        EXPECT_TRUE(collect->JudgeIfAllStop());
        // Four pieces of 1.1K must make exactly 4.4K, with no tolerance.
        EXPECT_TRUE(Same(PlayerDataManager::Instance().CashCaseAmount, N(amount) * BigNumber(4.0, 0)))
            << PlayerDataManager::Instance().CashCaseAmount.ToString();
    }
}

TEST_F(CashFlowsTest, SellingTheCaseEmptiesItExactlyIntoTheCoins) {
    for (const char* amount : kAmounts) {
        SCOPED_TRACE(amount);
        CaseBank bank;
        CommonDataCollection::SetCoins(BigNumber::Zero);
        PlayerDataManager::Instance().Case().SetAmount(N(amount));
        pickUps.clear();
        Sell();
        // An assertion rather than an expectation, since the sum below means little unless all ten
        // pieces arrived.
        ASSERT_EQ(pickUps.size(), 10u);
        BigNumber tenths;
        for (const BigNumber& p : pickUps) tenths = tenths + p;
        EXPECT_TRUE(Same(tenths, BigNumber::Zero - N(amount)));
        // Tests for true zero, so a remainder left by dividing into tenths would show up here. For
        // 7, ten pieces of -0.7 must cancel it completely.
        EXPECT_TRUE(PlayerDataManager::Instance().CashCaseAmount.IsZero())
            << PlayerDataManager::Instance().CashCaseAmount.ToString();
        // The bank adds up the negated sale pieces, so this total does not depend on how the coins
        // are stored.
        EXPECT_TRUE(Same(bank.credited, N(amount)));
        EXPECT_TRUE(saleEffects->JudgeIfAllStop());
    }
}

// The coin total is saved as its text form, five characters of mantissa; amounts that fit
// arrive in the coins whole.
TEST_F(CashFlowsTest, SoldCashThatTheCoinTextHoldsArrivesWhole) {
    // 120aa takes the place of 123.45aa, whose mantissa is six characters long and would not fit
    // the saved text.
    for (const char* amount : {"7", "1.1K", "120aa"}) {
        SCOPED_TRACE(amount);
        CaseBank bank;
        CommonDataCollection::SetCoins(BigNumber::Zero);
        PlayerDataManager::Instance().Case().SetAmount(N(amount));
        Sell();
        EXPECT_TRUE(Same(CommonDataCollection::Coins(), N(amount))) << CommonDataCollection::Coins().ToString();
    }
}

TEST_F(CashFlowsTest, TheCashBoxFollowsTheCaseThroughLootAndSale) {
    CaseBank bank;
    engine::GameObject* boxObject = Make("CashBox", {}, player->transform());
    auto* box = boxObject->AddComponent<CashBox>();
    for (int i = 0; i < 5; ++i) box->_StateObjs.emplace_back(Make("Stage", {}, boxObject->transform()));
    // The stages are added after the component was created, so the box has to judge again to show
    // one of them.
    box->JudgeState();
    EXPECT_EQ(box->CurrentStage(), 0);
    // Two pieces of 15 make 30. With five stages over 100 each covers 20, so 30 falls in stage 1.
    WriteCharacters("101,1,10,15,2\n");  // 30 of a capacity of 100
    const auto [each, count] = PlayerDataManager::Instance().GetDropReward(101);
    collect->CollectItemAtPositionAndSetParent(count, dropParent, {0.6f, 0.003f, 1.2f}, each);
    Seconds(2);
    WalkOver({0.6f, 0, 1.2f}, 2);
    EXPECT_EQ(box->CurrentStage(), 1);
    // The sale empties the case through the same bank, which brings the box back to stage 0.
    Sell();
    EXPECT_EQ(box->CurrentStage(), 0);
}

TEST_F(CashFlowsTest, TheBarPileGoesStraightIntoTheCoins) {
    auto prefab = engine::Resources::Load<engine::Prefab>("Prefabs/Game/BarCashPile");
    auto* popper = engine::Instantiate(*prefab, Vector3{-0.5f, 0, 0.2f}, engine::Quaternion::identity())
                       ->GetComponent<ExtraMoneyPopper>();
    Steps(1);
    // Starting from a balance other than zero shows that the pile is added to the coins and does
    // not replace them.
    CommonDataCollection::SetCoins(N("1.1K"));
    // Twenty ticks of the game timer: a minute's third at 60 a minute.
    for (int i = 0; i < 20; ++i) popper->UpdateBarRev(1);
    WalkOver({-0.5f, 0, 0.2f}, 2);
    // The twenty ticks earn 20, and 1100 + 20 = 1120, which is 1.12K.
    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N("1.12K"))) << CommonDataCollection::Coins().ToString();
    // No pick-up message is sent, so the pile bypasses the case. The test needs no CaseBank for
    // the same reason.
    EXPECT_TRUE(pickUps.empty());
    EXPECT_TRUE(PlayerDataManager::Instance().CashCaseAmount.IsZero());
    // Picked once: the hidden pile is not there to walk over again.
    WalkOver({-0.5f, 0, 0.2f}, 2);
    EXPECT_TRUE(Same(CommonDataCollection::Coins(), N("1.12K")));
}

}  // namespace
