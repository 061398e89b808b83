#pragma once
// Whether the device is an iPhone model with a notched screen.
#include <string>
#include <vector>

namespace Modules::Utilities {

class IphoneXScreenUtils {
public:
    static const std::vector<std::string>& NotchModels();
    static bool IsIphoneXScreen();
    // A plain substring test against each model identifier, in order.
    static bool IsIphoneXScreen(const std::string& deviceModel);
};

}  // namespace Modules::Utilities
