// The big-number text parser: any text either reads or is a format error, and what a number
// prints reads back.
#include <clocale>

#include "game/numbers/BigNumber.h"
#include "tests/fuzz/FuzzSupport.h"

using Modules::Patterns::BigNumber;

namespace {

void ReadAndShow(const std::string& text) {
    BigNumber value;
    if (fuzz::Refused([&] { value = BigNumber::Parse(text); })) return;

    // The cut to five characters may leave a bare separator ("-500."), which reads back as the
    // same number; from then on the text stays put.
    const std::string shown = value.ToString();
    BigNumber again;
    fuzz::Check(!fuzz::Refused([&] { again = BigNumber::Parse(shown); }), "printed text does not read back: " + shown);
    const std::string second = again.ToString();
    BigNumber third;
    fuzz::Check(!fuzz::Refused([&] { third = BigNumber::Parse(second); }),
                "printed text does not read back: " + second);
    fuzz::Check(third.ToString() == second,
                "text keeps changing: " + shown + " -> " + second + " -> " + third.ToString());
    for (int n : {1, 3, 8, 20}) (void)value.ToString(n);
    (void)value.CompareTo(BigNumber::One);
    (void)value.GetHashCode();
}

}  // namespace

// Every text is read under the C locale and under a decimal-comma one, as players run both.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    const std::string text = fuzz::Text(data, size);
    std::setlocale(LC_NUMERIC, "C");
    ReadAndShow(text);
    if (comma) {
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        ReadAndShow(text);
    }
    return 0;
}
