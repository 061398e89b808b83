/*
 * Turns the saved game level into the multiplier that rivals get. Factor counts the level table's
 * rows, Pass divides the level by them, and FactorFor raises PerPass to that pass: at 1.5 per
 * pass, the third pass (number 2) gives 2.25. PerPass reads the growth from the progression file
 * and keeps it in a function-local cache.
 */
#include "game/data/RivalGrowth.h"

#include <cmath>
#include <memory>

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/persistence/CommonDataCollection.h"

namespace Data::Manager {

namespace {
constexpr const char* kFile = "Config/Progression";

struct Parsed {
    // Weak, so the cache does not keep the asset alive; an asset loaded anew is another object and
    // is parsed again.
    std::weak_ptr<engine::TextAsset> from;
    float perPass = 1;
};
}  // namespace

float RivalGrowth::PerPass() {
    static Parsed parsed;
    const auto asset = engine::Resources::Load<engine::TextAsset>(kFile);
    if (!asset) return 1;
    // Parsed once per loaded file: a fight asks for every blow.
    if (parsed.from.lock() == asset) return parsed.perPass;
    engine::Json root;
    try {
        root = engine::Json::parse(asset->text());
    } catch (const engine::Json::parse_error& e) {
        throw engine::ContentException(kFile, "", e.what());
    }
    float perPass = 1;
    if (root.contains("RivalGrowthPerPass")) {
        const auto& v = root["RivalGrowthPerPass"];
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 1 || v.get<double>() > 100)
            throw engine::ContentException(kFile, "RivalGrowthPerPass", "expected a number from 1 to 100");
        perPass = v.get<float>();
    }
    // The cache is filled after the checks have passed, so a bad file throws again on the next
    // call instead of leaving a half-read value behind.
    parsed.from = asset;
    parsed.perPass = perPass;
    return perPass;
}

int RivalGrowth::Pass(int32_t gameLv, std::size_t rows) {
    if (rows == 0 || gameLv < 1) return 0;
    return static_cast<int>((static_cast<int64_t>(gameLv) - 1) / static_cast<int64_t>(rows));
}

float RivalGrowth::FactorFor(int pass) { return std::pow(PerPass(), static_cast<float>(pass)); }

float RivalGrowth::Factor() {
    const auto rows = Data::AutoCSV::AutoCsvReaderManager::Instance().LevelCSVAutoModelDic().size();
    return FactorFor(Pass(Data::DBCollection::CommonDataCollection::GameLv(), rows));
}

}  // namespace Data::Manager
