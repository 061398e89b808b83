/*
 * Forwards to the shared Base64 codec and turns its failed decode into a CryptographicException;
 * the text methods only wrap the byte methods.
 */
#include "game/persistence/Base64Encryptor.h"

#include "game/core/Base64.h"
#include "game/persistence/CryptographicException.h"

namespace SaveSystem {

std::string Base64Encryptor::EncodeBytes(const unsigned char* data, size_t size) {
    return Modules::Utilities::Base64::Encode(data, size);
}

std::string Base64Encryptor::DecodeBytes(const std::string& text) {
    auto bytes = Modules::Utilities::Base64::Decode(text);
    if (!bytes) throw CryptographicException(Modules::Utilities::Base64::kInvalidText);
    return *bytes;
}

std::string Base64Encryptor::Encrypt(const std::string& raw) {
    return EncodeBytes(reinterpret_cast<const unsigned char*>(raw.data()), raw.size());
}

// The decoded bytes are returned as they are, with no check that they form UTF-8.
std::string Base64Encryptor::Descrypt(const std::string& raw) { return DecodeBytes(raw); }

}  // namespace SaveSystem
