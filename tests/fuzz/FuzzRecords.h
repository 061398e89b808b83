#pragma once
// A saved record with a field of every kind the record codec knows, and collections of it and
// of the game's own records, over a throw-away data folder.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/data/ArmsData.h"
#include "game/numbers/BigNumber.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/BaseListCollection.h"
#include "game/persistence/BaseSingletonCollection.h"

namespace fuzz {

struct Inner {
    int32_t Id = 0;
    std::string Name;
    template <class V>
    void Reflect(V& v) {
        v("Id", Id);
        v("Name", Name);
    }
};

struct Everything {
    bool Flag = false;
    int32_t Small = 0;
    int64_t Large = 0;
    float Single = 0;
    double Double = 0;
    std::string Text;
    Modules::Patterns::BigNumber Amount;
    std::vector<int32_t> Numbers;
    std::vector<std::string> Texts;
    std::vector<Modules::Patterns::BigNumber> Amounts;
    Inner Child;
    std::vector<Inner> Children;
    template <class V>
    void Reflect(V& v) {
        v("Flag", Flag);
        v("Small", Small);
        v("Large", Large);
        v("Single", Single);
        v("Double", Double);
        v("Text", Text);
        v("Amount", Amount);
        v("Numbers", Numbers);
        v("Texts", Texts);
        v("Amounts", Amounts);
        v("Child", Child);
        v("Children", Children);
    }
};

using Storage = Modules::Database::Storage::PLAYER_PREFS;

struct ArmsDict : Modules::Database::BaseDictCollection<Data::Manager::ArmsData, Storage> {
    ArmsDict() : BaseDictCollection("FuzzArms") {}
};
struct EverythingDict : Modules::Database::BaseDictCollection<Everything, Storage> {
    EverythingDict() : BaseDictCollection("FuzzEverythingDict") {}
};
struct EverythingList : Modules::Database::BaseListCollection<Everything, Storage> {
    EverythingList() : BaseListCollection("FuzzEverythingList") {}
};
struct EverythingOne : Modules::Database::BaseSingletonCollection<Everything, Storage> {
    EverythingOne() : BaseSingletonCollection("FuzzEverythingOne") {}
};
struct Loose : Modules::Database::BaseJsonCollection<Storage> {
    Loose() : BaseJsonCollection("FuzzLoose") {}
    // Installs a parsed container, as a load does.
    void Take(Container values) { cacheSpace = std::move(values); }
};

// A fresh data folder with an open store, removed at exit.
inline void OpenThrowAwayStore() {
    // Static storage outlasts every destructor, so the exit handler can still read it.
    static char folder[] = "/tmp/streetcrew-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) std::abort();
    engine::DataPath::Set(folder);
    engine::PlayerPrefs::Open(engine::PlayerPrefs::DefaultFile());
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
}

}  // namespace fuzz
