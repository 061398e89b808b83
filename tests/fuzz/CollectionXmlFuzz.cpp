// The XML record reader over any text: a text either reads or is a format error, and a record
// written as XML reads back.
#include "game/persistence/RecordCodec.h"
#include "tests/fuzz/FuzzRecords.h"
#include "tests/fuzz/FuzzSupport.h"

using SaveSystem::RecordCodec;

namespace {

// As for the JSON form: every written record reads back, and from the second write on (once
// the numbers have their five-character text) the XML stays put.
template <class T>
void RoundTrip(const std::string& text) {
    T record;
    if (fuzz::Refused([&] { record = RecordCodec::FromXml<T>(text); })) return;
    std::string written;
    for (int round = 0; round < 2; ++round) {
        written = RecordCodec::ToXml(record);
        fuzz::Check(!fuzz::Refused([&] { record = RecordCodec::FromXml<T>(written); }),
                    "a written record does not read back: " + written);
    }
    fuzz::Check(RecordCodec::ToXml(record) == written, "a record keeps changing: " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0)
        RoundTrip<fuzz::Everything>(text);
    else
        RoundTrip<Data::Manager::ArmsData>(text);
    return 0;
}
