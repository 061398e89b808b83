#pragma once
// A counter on screen that counts up as pieces arrive: each arrival adds `delta` (or `intDelta`
// for the plain-number kinds) and pulses the text. The level-complete screen counts its reward
// up with it; the home screen shows the coin total through SetNumber.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "game/economy/CashReceiverUnitType.h"
#include "game/economy/IItemReceiver.h"
#include "game/numbers/BigNumber.h"

namespace Runtime {

class CashItemReceiver : public engine::MonoBehaviour, public IItemReceiver {
public:
    template <class V>
    void Reflect(V& v) {
        v("_Text", _Text);
        v("_CurrencyType", _CurrencyType);
    }

    engine::Ref<engine::Text> _Text;
    CashReceiverUnitType _CurrencyType = CashReceiverUnitType::BigNumber;

    // Stores and shows the number in big-number notation, without the trailing zeros exact sums
    // leave in the mantissa (1K + 500 shows 1.5K, not 1.500K).
    void SetNumber(const Modules::Patterns::BigNumber& value);
    void SetDelta(const Modules::Patterns::BigNumber& value) { delta = value; }
    // Stores and shows the number: "N0" for Int, the shortest float text otherwise.
    void SetNumber(float value);
    void SetDelta(float value) { intDelta = value; }

    const Modules::Patterns::BigNumber& Number() const { return number; }
    const Modules::Patterns::BigNumber& Delta() const { return delta; }
    float IntNumber() const { return intNumber; }
    float IntDelta() const { return intDelta; }

    void OnItemAdded(int quantity) override;
    // Pieces count by the receiver's own delta; a piece's amount is not taken.
    void OnItemAdded(int, const Modules::Patterns::BigNumber&) override {}

    // Whole number with group separators (the locale's, "," where it has none), rounded half
    // away from zero.
    static std::string FormatN0(double value);
    // The big-number text with trailing fractional zeros (and a bare separator) dropped.
    static std::string ShownText(const Modules::Patterns::BigNumber& value);
    // Shortest text that reads back as the same float, with the locale's decimal separator.
    static std::string FormatFloat(float value);

private:
    void Show(const std::string& text);

    Modules::Patterns::BigNumber number;
    Modules::Patterns::BigNumber delta;
    float intNumber = 0;
    float intDelta = 0;
};

}  // namespace Runtime
