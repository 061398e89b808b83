#pragma once
// A cipher text that cannot be deciphered: not Base64, not whole blocks, or bad padding.
#include "engine/core/Exceptions.h"

namespace SaveSystem {

class CryptographicException : public engine::Exception {
public:
    explicit CryptographicException(const std::string& message) : engine::Exception(message) {}
    const char* Kind() const noexcept override { return "CryptographicException"; }
};

}  // namespace SaveSystem
