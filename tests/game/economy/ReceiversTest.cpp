// The three receivers: what each arrival becomes.
#include <clocale>

#include "CashFixture.h"
#include "engine/core/Transform.h"
#include "engine/ui/Graphic.h"
#include "game/economy/CashItemReceiver.h"
#include "game/economy/DropMoneyReceiver.h"
#include "game/economy/HomeMoneyReceiver.h"

using namespace Runtime;
using namespace cashtest;

namespace {

class ReceiversTest : public CashWorld {
protected:
    // Puts the text and the counter on one object. The unit type decides whether the BigNumber or
    // the plain float number is counted and how it is shown.
    CashItemReceiver* MakeCounter(CashReceiverUnitType type) {
        engine::GameObject* go = Make("Counter");
        auto* text = go->AddComponent<engine::Text>();
        auto* counter = go->AddComponent<CashItemReceiver>();
        counter->_Text = text;
        counter->_CurrencyType = type;
        return counter;
    }
};

// A call for n pieces becomes n separate pick-ups, not one with the sum. An amount passed with the
// call takes precedence over the stored delta: 123.45aa is published although the delta is 7.
TEST_F(ReceiversTest, DropMoneyReceiverPublishesOnePickUpPerPiece) {
    auto* receiver = Make("Player")->AddComponent<DropMoneyReceiver>();
    receiver->OnItemAdded(2);  // never set: zero-valued pick-ups
    ASSERT_EQ(pickUps.size(), 2u);
    EXPECT_TRUE(pickUps[0].IsZero());
    receiver->setDelta(N("7"));
    receiver->OnItemAdded(1);
    receiver->OnItemAdded(3, N("123.45aa"));
    ASSERT_EQ(pickUps.size(), 6u);
    EXPECT_TRUE(pickUps[2] == N("7"));
    for (std::size_t i = 3; i < 6; ++i) EXPECT_TRUE(pickUps[i] == N("123.45aa")) << i;
    // Zero or negative quantities publish nothing, so the total stays at 2 + 1 + 3 = 6.
    receiver->OnItemAdded(0, N("5"));
    receiver->OnItemAdded(-2, N("5"));
    EXPECT_EQ(pickUps.size(), 6u);
}

// The opposite rule to the drop receiver: only the stored delta is sent, and a call that carries
// an amount is ignored altogether.
TEST_F(ReceiversTest, HomeMoneyReceiverSendsItsDeltaAndIgnoresPieceAmounts) {
    auto* receiver = Make("Sale")->AddComponent<HomeMoneyReceiver>();
    // Negative, because a delta may also take money away; the sign must reach the pick-up
    // unchanged.
    receiver->delta = BigNumber::Zero - N("12.345aa");
    receiver->OnItemAdded(3);
    receiver->OnItemAdded(4, N("99"));
    // Three from the first call and none from the four pieces with an amount.
    ASSERT_EQ(pickUps.size(), 3u);
    for (const BigNumber& amount : pickUps) EXPECT_TRUE(Same(amount, BigNumber::Zero - N("12.345aa")));
    receiver->SetDelta(N("-110"));
    receiver->OnItemAdded(1);
    EXPECT_TRUE(pickUps.back() == N("-110"));
}

// The count rises by delta times quantity: 1K + 5 * 100 = 1.5K.
TEST_F(ReceiversTest, BigNumberCounterCountsUpByItsDelta) {
    CashItemReceiver* counter = MakeCounter(CashReceiverUnitType::BigNumber);
    counter->SetNumber(N("1K"));
    EXPECT_EQ(counter->_Text->text, "1K");
    counter->SetDelta(N("100"));
    counter->OnItemAdded(5);
    EXPECT_EQ(counter->_Text->text, "1.5K");
    counter->OnItemAdded(2, N("1M"));  // piece amounts are not counted
    EXPECT_EQ(counter->_Text->text, "1.5K");
    EXPECT_TRUE(Same(counter->Number(), N("1.5K")));
}

TEST_F(ReceiversTest, PlainCountersShowWholeNumbersWithGroups) {
    // Pins the decimal point, so the expected texts do not depend on the machine's locale.
    std::setlocale(LC_ALL, "C");
    CashItemReceiver* floatCounter = MakeCounter(CashReceiverUnitType::Float);
    floatCounter->SetNumber(2.25f);
    EXPECT_EQ(floatCounter->_Text->text, "2.25");  // the float's own text until it counts
    floatCounter->SetNumber(0.0f);
    floatCounter->SetDelta(2.5f);
    // The count keeps its fraction and only the text is rounded. If the first 2.5 were stored as
    // 3, the second arrival would make 5.5 and show 6.
    floatCounter->OnItemAdded(1);
    floatCounter->OnItemAdded(1);
    EXPECT_EQ(floatCounter->_Text->text, "5");

    CashItemReceiver* intCounter = MakeCounter(CashReceiverUnitType::Int);
    // Small enough for a float to hold exactly, as is the 1234567.5 reached below, so the rounding
    // case really is a half.
    intCounter->SetNumber(1234567.0f);
    EXPECT_EQ(intCounter->_Text->text, "1,234,567");
    intCounter->SetDelta(0.5f);
    intCounter->OnItemAdded(1);
    EXPECT_EQ(intCounter->_Text->text, "1,234,568");  // 1234567.5 rounds half away from zero
}

TEST_F(ReceiversTest, FormatN0Cases) {
    std::setlocale(LC_ALL, "C");
    // Edges of rounding and grouping: -0.4 must not read "-0", halves go away from zero (2.5 to 3,
    // -2.5 to -3), the first comma appears at 1000, and a minus sign does not shift the groups.
    const std::pair<double, const char*> cases[] = {
        {0, "0"},     {0.4, "0"},   {-0.4, "0"},     {0.5, "1"},          {2.5, "3"},
        {-2.5, "-3"}, {999, "999"}, {1000, "1,000"}, {-1234.4, "-1,234"}, {1e12, "1,000,000,000,000"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(CashItemReceiver::FormatN0(value), text) << value;
}

// Zero reads "0" whatever group it is counted in: an emptied case of 123.45aa, a sale that has
// credited all its coins.
TEST_F(ReceiversTest, ShownTextDropsOnlyTrailingFractionalZerosAndZeroReadsZero) {
    std::setlocale(LC_ALL, "C");
    // Trailing zeros go only after the decimal point: 2000 reads 2K, but 100 keeps its zeros and
    // 1.05K the one inside. A difference can also fall back to a smaller unit, as 1K - 1 reads
    // 999.
    const std::pair<BigNumber, const char*> cases[] = {
        {N("1K") + N("500"), "1.5K"},  {N("1K") - N("1"), "999"},
        {N("1.5K") - N("1.5K"), "0"},  {N("12.345M"), "12.34M"},
        {N("123.45aa") * 0.0, "0"},    {N("123.45aa") - N("123.45aa"), "0"},
        {BigNumber::Zero, "0"},        {N("-50"), "-50"},
        {N("123.45aa"), "123.4aa"},    {N("100"), "100"},
        {N("1.05K"), "1.05K"},         {N("-123.456K"), "-123K"},
        {N("0.25"), "0.25"},           {N("2000"), "2K"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(CashItemReceiver::ShownText(value), text) << value.ToString();
}

TEST_F(ReceiversTest, ArrivalPulsesTheTextToALargerScaleThatStays) {
    CashItemReceiver* counter = MakeCounter(CashReceiverUnitType::BigNumber);
    counter->SetDelta(N("1"));
    counter->OnItemAdded(1);
    // Sampled once the pulse has had time to finish; the text is expected to stay at 1.1 and not
    // to return.
    Seconds(0.2f);
    const engine::Vector3 scale = counter->_Text->transform()->localScale();
    EXPECT_NEAR(scale.x, 1.1f, 1e-5f);
    EXPECT_NEAR(scale.y, 1.1f, 1e-5f);
}

// With _Text null, an arrival is dropped before it is counted: the number stays 10 instead of
// reaching 25. SetNumber and SetDelta must work without a text as well.
TEST_F(ReceiversTest, CounterWithoutTextIgnoresArrivals) {
    auto* counter = Make("Bare")->AddComponent<CashItemReceiver>();
    counter->SetNumber(N("10"));
    counter->SetDelta(N("5"));
    counter->OnItemAdded(3);
    EXPECT_TRUE(counter->Number() == N("10"));
}

}  // namespace
