#pragma once
// Weapon counts: the stock (owned, not carried) and the weapons carried by the gang. Every
// change is saved at once; the removing operations never go below zero.
#include <cstdint>

#include "game/core/Singleton.h"
#include "game/data/ArmsData.h"

namespace Data::Manager {

class ArmsDataManager : public Modules::Patterns::Singleton<ArmsDataManager> {
public:
    // The stock record, or (itemId, 0) when none is stored; nothing is written.
    ArmsData GetArmsData(int32_t itemId) const;
    // The carried record, or (itemId, 0).
    ArmsData GetHomieArmsData(int32_t itemId) const;

    void AddArms(int32_t itemId, int32_t count);
    void ConsumeArms(int32_t itemId, int32_t count);
    void MountArms(int32_t itemId, int32_t count);
    void UnmountArms(int32_t itemId, int32_t count);

private:
    friend class Modules::Patterns::Singleton<ArmsDataManager>;
    ArmsDataManager() = default;
};

}  // namespace Data::Manager
