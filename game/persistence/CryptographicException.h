#pragma once
#include "engine/core/Exceptions.h"

namespace SaveSystem {
using engine::CryptographicException;
}  // namespace SaveSystem
