/*
 * Turns a text into its MD5 digest in hex, and checks a digest by computing it again from the
 * text.
 */
#include "game/persistence/MD5Encryptor.h"

#include "engine/core/Exceptions.h"
#include "engine/platform/Crypto.h"

namespace SaveSystem {

std::string MD5Encryptor::Encrypt(const std::string& raw) {
    std::array<std::uint8_t, 16> digest;
    if (!engine::crypto::Md5(raw.data(), raw.size(), digest))
        throw engine::InvalidOperationException("MD5 digest failed");
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (std::size_t i = 0; i < digest.size(); ++i) {
        // High nibble first: with i = 0, a byte 0x3A puts '3' at position 0 and 'A' at 1.
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return text;
}

bool MD5Encryptor::IsMD5Hash(const std::string& raw, const std::string& toVerify) { return Encrypt(raw) == toVerify; }

}  // namespace SaveSystem
