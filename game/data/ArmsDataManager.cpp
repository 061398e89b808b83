/*
 * The stock and the carried weapons share one read and one read-change-save path; the public
 * methods only pick the collection, the sign and whether zero is the floor. Records are keyed by
 * the weapon id as decimal text.
 */
#include "game/data/ArmsDataManager.h"

#include <algorithm>
#include <string>

#include "game/data/ArmsDataCollection.h"
#include "game/data/HomieArmsDataCollection.h"
#include "game/data/NumberUtils.h"

namespace Data::Manager {

using Data::DBCollection::ArmsDataCollection;
using Data::DBCollection::HomieArmsDataCollection;

namespace {

template <class Collection>
ArmsData Read(int32_t itemId) {
    return Collection::Instance().GetIfContains(std::to_string(itemId), ArmsData{itemId, 0});
}

// Stores count + delta, floored at zero when `floorAtZero`.
template <class Collection>
void Change(int32_t itemId, int64_t delta, bool floorAtZero) {
    ArmsData data = Read<Collection>(itemId);
    // The sum is formed in 64 bits because two large int32 counts could overflow before
    // SaturateInt32 narrows the result.
    int64_t count = static_cast<int64_t>(data.Count) + delta;
    if (floorAtZero) count = std::max<int64_t>(count, 0);
    data.Count = SaturateInt32(count);
    Collection::Instance().SetAndSave(std::to_string(itemId), data);
}

}  // namespace

ArmsData ArmsDataManager::GetArmsData(int32_t itemId) const { return Read<ArmsDataCollection>(itemId); }

ArmsData ArmsDataManager::GetHomieArmsData(int32_t itemId) const { return Read<HomieArmsDataCollection>(itemId); }

void ArmsDataManager::AddArms(int32_t itemId, int32_t count) { Change<ArmsDataCollection>(itemId, count, false); }

void ArmsDataManager::ConsumeArms(int32_t itemId, int32_t count) {
    // Widening before negating matters for the lowest int32, whose negative does not fit.
    // Consuming 5 from a stock of 3 stores 0.
    Change<ArmsDataCollection>(itemId, -static_cast<int64_t>(count), true);
}

// Only the carried count changes; taking the weapons out of the stock needs a separate
// ConsumeArms.
void ArmsDataManager::MountArms(int32_t itemId, int32_t count) {
    Change<HomieArmsDataCollection>(itemId, count, false);
}

void ArmsDataManager::UnmountArms(int32_t itemId, int32_t count) {
    Change<HomieArmsDataCollection>(itemId, -static_cast<int64_t>(count), true);
}

}  // namespace Data::Manager
