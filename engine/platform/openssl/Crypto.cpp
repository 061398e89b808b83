// The digests and ciphers over OpenSSL's libcrypto (EVP).
#include <openssl/evp.h>

#include <algorithm>
#include <memory>

#include "engine/platform/Crypto.h"

namespace engine::crypto {
namespace {

// Picks the cipher by key length in bytes; a length other than 16, 24 or 32 gives null, which Aes
// reports as SetupFailed.
const EVP_CIPHER* CipherFor(AesMode mode, std::size_t keySize) {
    const bool cbc = mode == AesMode::Cbc;
    switch (keySize) {
        case 16:
            return cbc ? EVP_aes_128_cbc() : EVP_aes_128_ecb();
        case 24:
            return cbc ? EVP_aes_192_cbc() : EVP_aes_192_ecb();
        case 32:
            return cbc ? EVP_aes_256_cbc() : EVP_aes_256_ecb();
        default:
            return nullptr;
    }
}

struct ContextFree {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void Prepare() {
    // The static initialiser runs these calls once, and concurrent callers wait until it ends;
    // later calls do nothing.
    static const bool prepared = [] {
        // One digest and one cipher of each kind the game runs find and cache the algorithms.
        const std::uint8_t key[32] = {}, iv[16] = {}, block[16] = {};
        std::array<std::uint8_t, 16> digest{};
        Md5(block, sizeof block, digest);
        std::vector<std::uint8_t> out;
        for (AesMode mode : {AesMode::Ecb, AesMode::Cbc})
            for (std::size_t size : {std::size_t{16}, std::size_t{24}, std::size_t{32}}) Aes(true, mode, key, size, iv, block, sizeof block, out);
        return true;
    }();
    (void)prepared;
}

bool Md5(const void* data, std::size_t size, std::array<std::uint8_t, 16>& digest) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // The digest is written only on success, so a failed call leaves the caller's array as it was.
    if (EVP_Digest(data, size, out, &length, EVP_md5(), nullptr) != 1 || length != digest.size()) return false;
    std::copy(out, out + length, digest.begin());
    return true;
}

// SetupFailed leaves out untouched; after Failed or FinalFailed it still has its working length,
// so its contents count only with Ok.
CipherStatus Aes(bool encrypt, AesMode mode, const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                 const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& out) {
    const EVP_CIPHER* cipher = CipherFor(mode, keySize);
    std::unique_ptr<EVP_CIPHER_CTX, ContextFree> context(EVP_CIPHER_CTX_new());
    // PKCS#7 padding is the library's default.
    if (!cipher || !context ||
        EVP_CipherInit_ex(context.get(), cipher, nullptr, key, mode == AesMode::Cbc ? iv : nullptr, encrypt ? 1 : 0) !=
            1)
        return CipherStatus::SetupFailed;
    // Encrypting pads by 1 to 16 bytes: 20 bytes become 32, and 32 become 48, which is exactly
    // size + 16.
    out.assign(size + 16, 0);
    int written = 0;
    if (EVP_CipherUpdate(context.get(), out.data(), &written, input, static_cast<int>(size)) != 1)
        return CipherStatus::Failed;
    int last = 0;
    // The last block goes after the bytes already written. When decrypting, this step checks and
    // strips the padding, so input that is not whole blocks fails here.
    if (EVP_CipherFinal_ex(context.get(), out.data() + written, &last) != 1) return CipherStatus::FinalFailed;
    out.resize(static_cast<std::size_t>(written + last));
    return CipherStatus::Ok;
}

std::string Base64Encode(const unsigned char* data, std::size_t size) {
    if (size == 0) return {};
    // Every started group of 3 bytes becomes 4 characters, so 4 bytes give 8. The extra byte takes
    // the NUL that EVP_EncodeBlock appends but does not count.
    std::string out(4 * ((size + 2) / 3) + 1, '\0');
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data, static_cast<int>(size));
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace engine::crypto
