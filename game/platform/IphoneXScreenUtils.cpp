/*
 * Searches a device model text for any identifier from a fixed list; the overload without an
 * argument supplies the current device's model.
 */
#include "game/platform/IphoneXScreenUtils.h"

#include "game/platform/DeviceFacts.h"

namespace Modules::Utilities {

const std::vector<std::string>& IphoneXScreenUtils::NotchModels() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<std::string> models = {
        "iPhone10,3", "iPhone10,6", "iPhone11,6", "iPhone11,8", "iPhone11,2", "iPhone12,1",
        "iPhone12,3", "iPhone12,5", "iPhone13,1", "iPhone13,2", "iPhone13,3", "iPhone13,4",
    };
    return models;
}

bool IphoneXScreenUtils::IsIphoneXScreen() { return IsIphoneXScreen(DeviceFacts::DeviceModel()); }

bool IphoneXScreenUtils::IsIphoneXScreen(const std::string& deviceModel) {
    for (const auto& model : NotchModels()) {
        if (deviceModel.find(model) != std::string::npos) return true;
    }
    return false;
}

}  // namespace Modules::Utilities
