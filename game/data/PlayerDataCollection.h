#pragma once
// Loose player values; no game code reads or writes them yet.
// Saved in the preferences under "PlayerDataCollection" on every change.
#include "game/core/Singleton.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class PlayerDataCollection : public Modules::Database::BaseJsonCollection<Modules::Database::Storage::PLAYER_PREFS>,
                             public Modules::Patterns::Singleton<PlayerDataCollection> {
protected:
    bool ForceSaved() const override { return true; }

private:
    friend class Modules::Patterns::Singleton<PlayerDataCollection>;
    PlayerDataCollection() : BaseJsonCollection("PlayerDataCollection") {}
};

}  // namespace Data::DBCollection
