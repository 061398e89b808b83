#pragma once
// The digests and ciphers the game's saves and payloads use: MD5, AES with PKCS#7 padding and
// Base64 text. The crypto backend the platform builds defines them (platform/openssl on the
// desktop); callers check key and IV sizes and word their own errors.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::crypto {

// Sets the library up ahead of the first digest or cipher, which would pay for it otherwise
// (thousands of allocations and most of a millisecond): the game calls it as it starts, so
// that the first save does not. Any later call is free.
void Prepare();

// False only when the library cannot run the digest.
bool Md5(const void* data, std::size_t size, std::array<std::uint8_t, 16>& digest);

enum class AesMode { Ecb, Cbc };

enum class CipherStatus {
    Ok,
    SetupFailed,  // the cipher could not be made (a key of another size than 16, 24 or 32 bytes)
    Failed,       // the data could not be run through it
    FinalFailed,  // the last block: on decryption, the padding is wrong
};

// AES-128, -192 or -256 by the key's size; `iv` holds 16 bytes for Cbc and is unused for Ecb.
// `out` holds the result when the status is Ok.
CipherStatus Aes(bool encrypt, AesMode mode, const std::uint8_t* key, std::size_t keySize, const std::uint8_t* iv,
                 const std::uint8_t* input, std::size_t size, std::vector<std::uint8_t>& out);

// Standard Base64 (the "+/" alphabet) with padding.
std::string Base64Encode(const unsigned char* data, std::size_t size);

}  // namespace engine::crypto
