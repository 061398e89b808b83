#pragma once
// Levels of the general upgrades by item id ("1002").
// Saved in the preferences under "GeneralUpgradeDataCollection" on every change.
#include "game/core/Singleton.h"
#include "game/data/GeneralUpgradeData.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class GeneralUpgradeDataCollection
    : public Modules::Database::BaseDictCollection<Data::Manager::GeneralUpgradeData,
                                                   Modules::Database::Storage::PLAYER_PREFS>,
      public Modules::Patterns::Singleton<GeneralUpgradeDataCollection> {
protected:
    bool ForceSaved() const override { return true; }

private:
    friend class Modules::Patterns::Singleton<GeneralUpgradeDataCollection>;
    GeneralUpgradeDataCollection() : BaseDictCollection("GeneralUpgradeDataCollection") {}
};

}  // namespace Data::DBCollection
