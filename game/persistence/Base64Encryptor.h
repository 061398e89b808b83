#pragma once
// Standard Base64 (A-Z a-z 0-9 + /, "=" padding, no line breaks) of UTF-8 text.
#include <string>

namespace SaveSystem {

class Base64Encryptor {
public:
    static std::string Encrypt(const std::string& raw);
    // Throws CryptographicException for text that is not Base64.
    static std::string Descrypt(const std::string& raw);

    // The byte forms the cipher shares.
    static std::string EncodeBytes(const unsigned char* data, size_t size);
    static std::string DecodeBytes(const std::string& text);
};

}  // namespace SaveSystem
