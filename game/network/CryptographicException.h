#pragma once
#include "engine/core/Exceptions.h"

namespace Modules::Utilities {
using engine::CryptographicException;
}  // namespace Modules::Utilities
