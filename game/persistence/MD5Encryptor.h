#pragma once
// The digest that hides logical keys: 32 upper-case hex digits of MD5 over the UTF-8 bytes.
#include <string>

namespace SaveSystem {

class MD5Encryptor {
public:
    static std::string Encrypt(const std::string& raw);
    // Exact, case-sensitive comparison with Encrypt(raw).
    static bool IsMD5Hash(const std::string& raw, const std::string& toVerify);
};

}  // namespace SaveSystem
