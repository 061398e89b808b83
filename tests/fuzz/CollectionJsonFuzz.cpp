// The JSON readers of the four collection shapes over any stored text: a text either reads or
// fails with an engine or JSON error, and what a collection writes reads back. The first byte
// picks the shape.
#include "tests/fuzz/FuzzRecords.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

// Reads `text`, writes what it read, and checks that every written text reads back. Numbers
// keep five characters of their mantissa in text, so the first write may still shorten one
// ("-600.l" -> "-600l"); from the second write on the text stays put.
template <class Collection>
void RoundTrip(Collection& collection, const std::string& text) {
    typename Collection::Container read;
    if (fuzz::Refused([&] { read = collection.Deserialize(text); })) return;
    std::optional<std::string> written;
    for (int round = 0; round < 2; ++round) {
        written = collection.Serialize(read);
        if (!written) return;
        fuzz::Check(!fuzz::Refused([&] { read = collection.Deserialize(*written); }),
                    "a written collection does not read back: " + *written);
    }
    fuzz::Check(collection.Serialize(read) == written, "a collection keeps changing: " + *written);
}

// Every typed read the common player data makes of a loose value.
void ReadLooseValues(fuzz::Loose& loose, const std::string& text) {
    fuzz::Loose::Container values;
    if (fuzz::Refused([&] { values = loose.Deserialize(text); })) return;
    loose.Take(values);
    for (const auto& item : values.items()) {
        const std::string& key = item.key();
        fuzz::Refused([&] { (void)loose.GetValue<int32_t>(key, 0); });
        fuzz::Refused([&] { (void)loose.GetValue<int64_t>(key, 0); });
        fuzz::Refused([&] { (void)loose.GetValue<bool>(key, false); });
        fuzz::Refused([&] { (void)loose.GetValue<float>(key, 0.0f); });
        fuzz::Refused([&] { (void)loose.GetValue<double>(key, 0.0); });
        fuzz::Refused([&] { (void)loose.GetValue<std::string>(key, ""); });
        fuzz::Refused([&] { (void)loose.GetValue<std::optional<std::string>>(key, std::nullopt); });
        fuzz::Refused([&] { (void)loose.GetValue<Modules::Patterns::BigNumber>(key, {}); });
        fuzz::Refused([&] { (void)Modules::Patterns::BigNumber::Parse(loose.GetValue<std::string>(key, "0")); });
        fuzz::Refused([&] { (void)loose.GetValueCustomFromStr<fuzz::Everything>(key, {}); });
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (fuzz::QuietLog(), fuzz::OpenThrowAwayStore(), true);
    (void)ready;
    static fuzz::ArmsDict arms;
    static fuzz::EverythingDict dict;
    static fuzz::EverythingList list;
    static fuzz::EverythingOne one;
    static fuzz::Loose loose;
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0:
            RoundTrip(arms, text);
            break;
        case 1:
            RoundTrip(dict, text);
            break;
        case 2:
            RoundTrip(list, text);
            break;
        case 3:
            RoundTrip(one, text);
            break;
        default:
            RoundTrip(loose, text);
            ReadLooseValues(loose, text);
            break;
    }
    return 0;
}
