// The CSV loader and the four model readers over any table text: a table either loads or
// fails with an error of the engine's kinds.
#include "game/data/ArmsCSVAutoReader.h"
#include "game/data/CSVLoader.h"
#include "game/data/CharactersCSVAutoReader.h"
#include "game/data/GeneralUpgradeCSVAutoReader.h"
#include "game/data/LevelCSVAutoReader.h"
#include "tests/fuzz/FuzzSupport.h"

using namespace Data::AutoCSV;

namespace {

template <class Reader>
void ReadAs(const Modules::CSV::CSVTable& table) {
    fuzz::Refused([&] {
        auto models = Reader::ReadModels(table);
        (void)Reader::Index(models, table.Source);
    });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    Modules::CSV::CSVTable table;
    if (fuzz::Refused([&] { table = Modules::CSV::CSVLoader::LoadCSVText(fuzz::Text(data, size), "CSV/fuzz"); })) {
        return 0;
    }
    for (const auto& record : table.Records()) (void)record.ToString();
    ReadAs<LevelCSVAutoReader>(table);
    ReadAs<CharactersCSVAutoReader>(table);
    ReadAs<GeneralUpgradeCSVAutoReader>(table);
    ReadAs<ArmsCSVAutoReader>(table);
    return 0;
}
