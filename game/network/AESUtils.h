#pragma once
// AES-CBC with PKCS#7 padding for payloads exchanged with the backend, and the salted
// pass-phrase format of the OpenSSL command line. Keys, IVs and pass phrases always come from
// the caller.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/network/DecryptionResultEntity.h"

namespace Modules::Utilities {

class AESUtils {
public:
    using Bytes = std::vector<std::uint8_t>;

    // Key as text (its UTF-8 bytes), IV as Base64 text. Result: Base64 cipher text.
    static std::string AESEncrtyptToStr(const std::string& plainText, const std::string& keyStr,
                                        const std::string& IVStr);
    static std::string AESEncrtyptToStr(const std::string& plainText, const Bytes& key, const Bytes& iv);
    // Writes the UTF-8 byte-order mark before the text, as the backend's readers expect.
    static std::string EncrtyptToStr(const std::string& plainText, const Bytes& key, const Bytes& iv);

    static std::string AESDecryptToStr(const std::string& cipherText, const std::string& keyStr,
                                       const std::string& IVStr);
    static std::string AESDecryptToStr(const std::string& cipherText, const Bytes& key, const Bytes& iv);
    static std::string DecryptToStr(const std::string& cipherText, const Bytes& key, const Bytes& iv);
    // A leading byte-order mark picks the text's encoding and is dropped; otherwise UTF-8.
    static DecryptionResultEntity DecryptToStr(const Bytes& cipherByte, const Bytes& key, const Bytes& iv);

    // "Salted__", 8 salt bytes, then AES-256-CBC cipher text with key and IV derived by MD5.
    static std::string DecryptDataFromNet(const std::string& inputBase64, const std::string& passphrase);
    // EVP_BytesToKey with MD5: 32-byte key, 16-byte IV.
    static void DeriveKeyAndIV(const Bytes& data, const std::optional<Bytes>& salt, int count, Bytes& key, Bytes& iv);

    static std::string ToBase64(const Bytes& bytes);
    // Ignores white space; fails with a format error on anything that is not Base64.
    static Bytes FromBase64(const std::string& text);
};

}  // namespace Modules::Utilities
