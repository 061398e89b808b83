#pragma once
// Saved level of one general upgrade; stored as {"ItemId":1002,"Level":3}.
#include <cstdint>

namespace Data::Manager {

struct GeneralUpgradeData {
    int32_t ItemId = 0;
    int32_t Level = 0;  // levels bought; 0 for an upgrade never bought

    template <class V>
    void Reflect(V& v) {
        v("ItemId", ItemId);
        v("Level", Level);
    }

    bool operator==(const GeneralUpgradeData&) const = default;
};

}  // namespace Data::Manager
