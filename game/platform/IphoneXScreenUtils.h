#pragma once
// Whether the device is an iPhone model with a notched screen.
#include <string>
#include <vector>

#include "engine/render/Screen.h"

namespace Modules::Utilities {

class IphoneXScreenUtils {
public:
    static const std::vector<std::string>& NotchModels();
    static bool IsIphoneXScreen();
    // A plain substring test against each model identifier, in order.
    static bool IsIphoneXScreen(const std::string& deviceModel);
    // The edges a notched screen of this size keeps clear: the notch and the home bar, at the
    // top and bottom when it stands upright, at the sides and bottom when it lies on its side.
    static engine::ScreenInsets NotchInsets(int width, int height);
    // The screen's safe area follows the device: notch insets on a notched model, none elsewhere.
    static void InstallSafeArea();
};

}  // namespace Modules::Utilities
