#pragma once
// What a new game process finds in memory: every saved collection loaded afresh from the store
// and nothing of the run before (the cash case is never saved), and no content loaded yet. The
// fixtures that restart the whole game share this one list, so a new collection cannot be
// missed by one of them.
#include "engine/assets/Resources.h"
#include "game/data/ArmsDataCollection.h"
#include "game/data/AutoCsvReaderManager.h"
#include "game/data/GeneralUpgradeDataCollection.h"
#include "game/data/HQUpgradeDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/PlayerDataCollection.h"
#include "game/data/PlayerDataManager.h"
#include "game/persistence/CommonDataCollection.h"

namespace testsupport {

inline void ReadGameSavesBack() {
    using namespace Data::DBCollection;
    CommonDataCollection::Data().LoadPersistent();
    PlayerDataCollection::Instance().LoadPersistent();
    HQUpgradeDataCollection::Instance().LoadPersistent();
    GeneralUpgradeDataCollection::Instance().LoadPersistent();
    ArmsDataCollection::Instance().LoadPersistent();
    HomieArmsDataCollection::Instance().LoadPersistent();
    Data::Manager::PlayerDataManager::Instance().Case().Reset();
}

// Content as a new process finds it: the cached resources and the loaded tables dropped.
inline void ForgetGameContent() {
    engine::Resources::ClearCache();
    Data::AutoCSV::AutoCsvReaderManager::Instance().Unload();
}

}  // namespace testsupport
