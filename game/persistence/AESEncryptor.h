#pragma once
// The save cipher: AES in ECB mode with PKCS#7 padding, the pass phrase's UTF-8 bytes used
// directly as the key (16, 24 or 32 bytes), cipher text as standard Base64. ECB without salt
// keeps the stored form of existing saves; equal texts give equal cipher texts.
#include <string>

namespace SaveSystem {

class AESEncryptor {
public:
    // Throws engine::ArgumentException for a pass phrase of another length.
    static std::string Encrypt(const std::string& plainText, const std::string& password);
    // Also throws CryptographicException for text that is not Base64, not whole blocks or
    // badly padded.
    static std::string Decrypt(const std::string& encryptedText, const std::string& password);
};

}  // namespace SaveSystem
