/*
 * Turns text into Base64 of AES-ECB cipher text and back. Both directions share one routine that
 * picks the cipher from the key length, feeds the whole input through an OpenSSL context and trims
 * the output to the bytes produced. Encryption applies Base64 last and decryption undoes it first.
 * Nothing is kept between calls, and failures leave as exceptions.
 */
#include "game/persistence/AESEncryptor.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

#include "engine/core/Exceptions.h"
#include "game/persistence/Base64Encryptor.h"
#include "game/persistence/CryptographicException.h"

namespace SaveSystem {
namespace {

// The length counts bytes, so a pass phrase with accented letters reaches 16 with fewer than 16
// characters.
const EVP_CIPHER* CipherFor(const std::string& password) {
    switch (password.size()) {
        case 16:
            return EVP_aes_128_ecb();
        case 24:
            return EVP_aes_192_ecb();
        case 32:
            return EVP_aes_256_ecb();
        default:
            throw engine::ArgumentException("Specified key is not a valid size for this algorithm.");
    }
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

std::string Run(const std::string& input, const std::string& password, bool encrypt) {
    const EVP_CIPHER* cipher = CipherFor(password);
    Context ctx(EVP_CIPHER_CTX_new());
    if (!ctx) throw engine::InvalidOperationException("Cannot create a cipher context");
    const auto* key = reinterpret_cast<const unsigned char*>(password.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key, nullptr, encrypt ? 1 : 0) != 1) {
        throw engine::InvalidOperationException("Cannot set up the cipher");
    }
    // PKCS#7 padding is the library's default.
    std::string out(input.size() + 16, '\0');
    int written = 0;
    int tail = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(input.data()),
                         static_cast<int>(input.size())) != 1) {
        throw CryptographicException("The cipher failed.");
    }
    // A wrong key usually surfaces here too, since a garbled last block rarely ends in valid
    // padding.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &tail) != 1) {
        throw CryptographicException("Padding is invalid and cannot be removed.");
    }
    // Padding adds 1 to 16 bytes, so 16 input bytes encrypt to 32 and 20 also to 32; decrypting
    // ends shorter than its input.
    out.resize(static_cast<size_t>(written + tail));
    return out;
}

}  // namespace

std::string AESEncryptor::Encrypt(const std::string& plainText, const std::string& password) {
    std::string bytes = Run(plainText, password, true);
    return Base64Encryptor::EncodeBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::string AESEncryptor::Decrypt(const std::string& encryptedText, const std::string& password) {
    // Called only for its exception: a wrong key length is reported before any fault in the text.
    CipherFor(password);
    std::string bytes = Base64Encryptor::DecodeBytes(encryptedText);
    if (bytes.empty() || bytes.size() % 16 != 0) {
        throw CryptographicException("The input data is not a complete block.");
    }
    return Run(bytes, password, false);
}

}  // namespace SaveSystem
