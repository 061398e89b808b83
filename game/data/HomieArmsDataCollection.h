#pragma once
// The weapons carried by the gang by weapon id.
// Saved in the preferences under "HomieArmsDataCollection" on every change.
#include "game/core/Singleton.h"
#include "game/data/ArmsData.h"
#include "game/persistence/BaseDictCollection.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class HomieArmsDataCollection
    : public Modules::Database::BaseDictCollection<Data::Manager::ArmsData, Modules::Database::Storage::PLAYER_PREFS>,
      public Modules::Patterns::Singleton<HomieArmsDataCollection> {
protected:
    bool ForceSaved() const override { return true; }

private:
    friend class Modules::Patterns::Singleton<HomieArmsDataCollection>;
    HomieArmsDataCollection() : BaseDictCollection("HomieArmsDataCollection") {}
};

}  // namespace Data::DBCollection
