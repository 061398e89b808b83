// One forced-save mutation (two encrypted writes of the collection) and the load of a
// collection, against a real store in a temporary data folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/ArmsData.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/CollectionClock.h"

namespace {

// The game's own weapon-count record, as saved by the arsenal.
using Record = Data::Manager::ArmsData;

class Forced : public Modules::Database::BaseDictCollection<Record> {
public:
    Forced() : BaseDictCollection("BenchCollection") {}

protected:
    bool ForceSaved() const override { return true; }
};

struct Folder {
    Folder() {
        char pattern[] = "/tmp/streetcrew-bench-XXXXXX";
        path = mkdtemp(pattern);
        engine::Log::SetStderrEnabled(false);
        engine::DataPath::Set(path);
        engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
        Modules::Database::CollectionClock::SetSource([] { return 0.0f; });
    }
    ~Folder() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(path);
    }
    std::filesystem::path path;
};

// A collection of the size the game keeps (a dozen weapons).
void Fill(Forced& c) {
    for (int i = 0; i < 12; ++i) c.Set(std::to_string(10001 + i), Record{10001 + i, i});
}

void BM_ForcedSaveMutation(benchmark::State& state) {
    Folder folder;
    Forced collection;
    Fill(collection);
    int n = 0;
    for (auto _ : state) collection.Set("10001", Record{10001, ++n});
}
BENCHMARK(BM_ForcedSaveMutation)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LoadCollection(benchmark::State& state) {
    Folder folder;
    {
        Forced collection;
        Fill(collection);
    }
    Forced collection;
    for (auto _ : state) {
        collection.LoadPersistent();
        benchmark::DoNotOptimize(collection.Count());
    }
}
BENCHMARK(BM_LoadCollection)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
