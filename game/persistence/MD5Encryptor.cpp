/*
 * Turns a text into its MD5 digest in hex, and checks a given digest by computing it afresh and
 * comparing the strings.
 */
#include "game/persistence/MD5Encryptor.h"

#include <openssl/evp.h>

#include "engine/core/Exceptions.h"

namespace SaveSystem {

std::string MD5Encryptor::Encrypt(const std::string& raw) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (EVP_Digest(raw.data(), raw.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16) {
        throw engine::InvalidOperationException("MD5 digest failed");
    }
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string text(32, '0');
    for (unsigned int i = 0; i < 16; ++i) {
        // The high half of each byte comes first, so 0x3f becomes "3F" and 16 bytes fill the 32
        // places.
        text[2 * i] = hex[digest[i] >> 4];
        text[2 * i + 1] = hex[digest[i] & 0x0f];
    }
    return text;
}

bool MD5Encryptor::IsMD5Hash(const std::string& raw, const std::string& toVerify) { return Encrypt(raw) == toVerify; }

}  // namespace SaveSystem
