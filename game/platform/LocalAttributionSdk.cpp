#include "game/platform/LocalAttributionSdk.h"

#include <filesystem>

#include "engine/platform/DataPath.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/platform/AttributionIds.h"

namespace Modules::Utilities {

std::string LocalAttributionSdk::Kept(const char* key) {
    std::string id = engine::PlayerPrefs::GetString(key);
    if (id.size() == 36) return id;
    // First use on this data folder: take over the ids of the older kept file when there is
    // one, else make new ones; both are stored together so they always belong to one device.
    const std::filesystem::path folder = engine::DataPath::Get();
    std::pair<std::string, std::string> ids;
    if (std::filesystem::exists(folder / AttributionIds::FILE_NAME))
        ids = AttributionIds::LoadOrCreate(folder);
    else
        ids = {AttributionIds::NewId(), AttributionIds::NewId()};
    if (engine::PlayerPrefs::GetString(KEY_DEVICE_ID).size() != 36)
        engine::PlayerPrefs::SetString(KEY_DEVICE_ID, ids.first);
    if (engine::PlayerPrefs::GetString(KEY_ADVERTISING_ID).size() != 36)
        engine::PlayerPrefs::SetString(KEY_ADVERTISING_ID, ids.second);
    return engine::PlayerPrefs::GetString(key);
}

}  // namespace Modules::Utilities
