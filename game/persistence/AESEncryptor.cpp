/*
 * Turns text into Base64 cipher text and back. Both directions share one helper that checks the
 * key, runs the cipher and maps its status to an exception. Encryption encodes that helper's raw
 * bytes afterwards, while decryption decodes and checks the length beforehand.
 */
#include "game/persistence/AESEncryptor.h"

#include <cstdint>
#include <vector>

#include "engine/core/Exceptions.h"
#include "engine/platform/Crypto.h"
#include "game/persistence/Base64Encryptor.h"
#include "game/persistence/CryptographicException.h"

namespace SaveSystem {
namespace {

// Counts bytes, not characters: a two-byte UTF-8 letter uses up two of the 16, 24 or 32.
void CheckKey(const std::string& password) {
    if (password.size() != 16 && password.size() != 24 && password.size() != 32)
        throw engine::ArgumentException("Specified key is not a valid size for this algorithm.");
}

std::string Run(const std::string& input, const std::string& password, bool encrypt) {
    CheckKey(password);
    std::vector<std::uint8_t> out;
    const auto status = engine::crypto::Aes(
        encrypt, engine::crypto::AesMode::Ecb, reinterpret_cast<const std::uint8_t*>(password.data()), password.size(),
        nullptr, reinterpret_cast<const std::uint8_t*>(input.data()), input.size(), out);
    switch (status) {
        case engine::crypto::CipherStatus::Ok:
            break;
        case engine::crypto::CipherStatus::SetupFailed:
            throw engine::InvalidOperationException("Cannot set up the cipher");
        case engine::crypto::CipherStatus::Failed:
            throw CryptographicException("The cipher failed.");
        // When decrypting, a wrong key of valid length usually ends here, since the garbled last
        // block rarely closes with valid padding.
        case engine::crypto::CipherStatus::FinalFailed:
            throw CryptographicException("Padding is invalid and cannot be removed.");
    }
    return std::string(out.begin(), out.end());
}

}  // namespace

std::string AESEncryptor::Encrypt(const std::string& plainText, const std::string& password) {
    std::string bytes = Run(plainText, password, true);
    return Base64Encryptor::EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string AESEncryptor::Decrypt(const std::string& encryptedText, const std::string& password) {
    // Checked before decoding, so a bad key length is reported first even when the text is
    // malformed too.
    CheckKey(password);
    std::string bytes = Base64Encryptor::DecodeBytes(encryptedText);
    // Padding adds 1 to 16 bytes, so empty text encrypts to 16 bytes and 16 bytes to 32.
    if (bytes.empty() || bytes.size() % 16 != 0) {
        throw CryptographicException("The input data is not a complete block.");
    }
    return Run(bytes, password, false);
}

}  // namespace SaveSystem
