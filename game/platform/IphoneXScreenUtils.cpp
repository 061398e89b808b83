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

engine::ScreenInsets IphoneXScreenUtils::NotchInsets(int width, int height) {
    // A notched phone of 375 x 812 points keeps 44 points at the notch and 34 at the home bar
    // upright; lying down, 44 at each side and 21 at the bottom. Other sizes scale with the
    // long side (notch, sides) and the short side (bottom bar in landscape).
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    engine::ScreenInsets in;
    if (h >= w) {
        in.top = h * 44.0f / 812.0f;
        in.bottom = h * 34.0f / 812.0f;
    } else {
        in.left = in.right = w * 44.0f / 812.0f;
        in.bottom = h * 21.0f / 375.0f;
    }
    return in;
}

void IphoneXScreenUtils::InstallSafeArea() {
    if (IsIphoneXScreen())
        engine::Screen::SetSafeAreaProvider(NotchInsets);
    else
        engine::Screen::SetSafeAreaProvider(nullptr);
}

}  // namespace Modules::Utilities
