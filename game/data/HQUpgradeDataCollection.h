#pragma once
// Headquarters progress: the bar level ("HQ_Bar_Lv") and the member count ("HQ_Members_Count").
// Saved in the preferences under "HQUpgradeDataCollection" on every change.
#include "game/core/Singleton.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class HQUpgradeDataCollection : public Modules::Database::BaseJsonCollection<Modules::Database::Storage::PLAYER_PREFS>,
                                public Modules::Patterns::Singleton<HQUpgradeDataCollection> {
protected:
    bool ForceSaved() const override { return true; }

private:
    friend class Modules::Patterns::Singleton<HQUpgradeDataCollection>;
    HQUpgradeDataCollection() : BaseJsonCollection("HQUpgradeDataCollection") {}
};

}  // namespace Data::DBCollection
