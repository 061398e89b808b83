#pragma once
// Ordering of dotted version texts.
#include <string>

namespace Modules::Utilities {

class VersionUtils {
public:
    // 1 when v1 is higher, -1 when lower, 0 when equal. Parts compare as numbers; when one
    // version has more parts and the shared ones are equal, the longer one is higher.
    // A part that is not a 32-bit integer fails with a format or overflow error.
    static int CompareVersions(const std::string& v1, const std::string& v2);
};

}  // namespace Modules::Utilities
