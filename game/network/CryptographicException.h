#pragma once
// A cipher failure: wrong key or IV size, a cipher text that is not whole blocks, bad padding.
#include "engine/core/Exceptions.h"

namespace Modules::Utilities {

class CryptographicException : public engine::Exception {
public:
    explicit CryptographicException(const std::string& message) : engine::Exception(message) {}
    const char* Kind() const noexcept override { return "CryptographicException"; }
};

}  // namespace Modules::Utilities
