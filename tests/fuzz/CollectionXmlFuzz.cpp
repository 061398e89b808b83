// The XML record reader over any text: a text either reads or is a format error, and a record
// written as XML reads back to the same XML.
#include "game/persistence/RecordCodec.h"
#include "tests/fuzz/FuzzRecords.h"
#include "tests/fuzz/FuzzSupport.h"

using SaveSystem::RecordCodec;

namespace {

template <class T>
void RoundTrip(const std::string& text) {
    T record;
    if (fuzz::Refused([&] { record = RecordCodec::FromXml<T>(text); })) return;
    const std::string written = RecordCodec::ToXml(record);
    T again;
    fuzz::Check(!fuzz::Refused([&] { again = RecordCodec::FromXml<T>(written); }),
                "a written record does not read back: " + written);
    fuzz::Check(RecordCodec::ToXml(again) == written, "a record changes on a second round: " + written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string text = fuzz::Text(data + 1, size - 1);
    if (data[0] % 2 == 0) RoundTrip<fuzz::Everything>(text);
    else RoundTrip<Data::Manager::ArmsData>(text);
    return 0;
}
