// The save-file record reader: any bytes either give the stored text or a format error, and a
// text read from a file writes back to a file that reads the same.
#include "game/persistence/FileSave.h"
#include "tests/fuzz/FuzzSupport.h"

using SaveSystem::FileSave;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text;
    if (fuzz::Refused([&] { text = FileSave::DecodeBinary(fuzz::Text(data, size)); })) return 0;
    const std::string bytes = FileSave::EncodeBinary(text);
    std::string again;
    fuzz::Check(!fuzz::Refused([&] { again = FileSave::DecodeBinary(bytes); }), "an encoded text does not decode");
    fuzz::Check(again == text, "the text changes on a second round");
    return 0;
}
