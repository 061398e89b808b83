#pragma once
// The weapon stock (owned, not carried) by weapon id.
// Saved in the preferences under "ArmsDataCollection" on every change.
#include "game/core/Singleton.h"
#include "game/data/ArmsData.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class ArmsDataCollection
    : public Modules::Database::BaseDictCollection<Data::Manager::ArmsData, Modules::Database::Storage::PLAYER_PREFS>,
      public Modules::Patterns::Singleton<ArmsDataCollection> {
protected:
    bool ForceSaved() const override { return true; }

private:
    friend class Modules::Patterns::Singleton<ArmsDataCollection>;
    ArmsDataCollection() : BaseDictCollection("ArmsDataCollection") {}
};

}  // namespace Data::DBCollection
