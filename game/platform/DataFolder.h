#pragma once
// The user's data folder, where settings and kept identifiers live.
#include <filesystem>

namespace Modules::Utilities {

class DataFolder {
public:
    // Empty when no data folder can be determined.
    static std::filesystem::path Path();
};

}  // namespace Modules::Utilities
