// The save cipher's decrypt and the Base64 text class over any text: either a plain text or a
// cipher error, and a deciphered text enciphers and deciphers back to itself.
#include "game/persistence/AESEncryptor.h"
#include "game/persistence/Base64Encryptor.h"
#include "game/persistence/PersistenceManager.h"
#include "tests/fuzz/FuzzSupport.h"

using SaveSystem::AESEncryptor;
using SaveSystem::Base64Encryptor;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input = fuzz::Text(data, size);
    const std::string& password = Modules::Database::PersistenceManager::PASSWORD();

    std::string plain;
    if (!fuzz::Refused([&] { plain = AESEncryptor::Decrypt(input, password); })) {
        std::string cipher = AESEncryptor::Encrypt(plain, password);
        std::string back;
        fuzz::Check(!fuzz::Refused([&] { back = AESEncryptor::Decrypt(cipher, password); }),
                    "an enciphered text does not decipher");
        fuzz::Check(back == plain, "a text changes through the cipher");
    }

    std::string decoded;
    if (!fuzz::Refused([&] { decoded = Base64Encryptor::Descrypt(input); })) {
        std::string encoded = Base64Encryptor::Encrypt(decoded);
        fuzz::Check(Base64Encryptor::Descrypt(encoded) == decoded, "a text changes through Base64");
    }
    // The other key lengths take the same path.
    for (const char* key : {"0123456789abcdef", "0123456789abcdef01234567"}) {
        fuzz::Refused([&] { (void)AESEncryptor::Decrypt(input, key); });
    }
    return 0;
}
