#pragma once
// A saved weapon count; stored as {"ItemId":10001,"Count":4}.
#include <cstdint>

namespace Data::Manager {

struct ArmsData {
    int32_t ItemId = 0;
    int32_t Count = 0;

    template <class V>
    void Reflect(V& v) {
        v("ItemId", ItemId);
        v("Count", Count);
    }

    bool operator==(const ArmsData&) const = default;
};

}  // namespace Data::Manager
