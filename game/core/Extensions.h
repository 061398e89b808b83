#pragma once
// Small helpers several features call.
#include <string>
#include <utility>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace Modules::Patterns {

class Extensions {
public:
    // "#RRGGBB" or "RRGGBBAA" (one leading "#" optional; six digits get an opaque alpha).
    // Text that is not hexadecimal raises FormatException; more than eight digits, OverflowException.
    static engine::Color ToColor(const std::string& text);

    // The point rotated about the pivot by Euler angles in degrees.
    static engine::Vector3 RotateAroundPivot(const engine::Vector3& point, const engine::Vector3& pivot,
                                             const engine::Vector3& angles);

    template <class Sequence, class Action>
    static void ForEach(Sequence&& sequence, Action&& action) {
        for (auto&& element : sequence) action(element);
    }
};

}  // namespace Modules::Patterns
