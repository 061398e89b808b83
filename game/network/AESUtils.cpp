/*
 * Encrypts text to Base64 cipher text and back with AES-CBC, using the engine's crypto functions.
 * The public entry points refuse empty arguments, turn text into bytes and meet in Run, which
 * checks sizes and turns each cipher status into an exception. Encryption puts a byte-order mark
 * before the text; decryption uses a leading mark to pick a decoder, so a round trip returns the
 * text without it. Salted payloads first derive key and IV from a pass phrase, then follow the
 * same decryption path. No state is kept between calls.
 */
#include "game/network/AESUtils.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/platform/Crypto.h"
#include "game/core/Base64.h"
#include "game/network/CryptographicException.h"

namespace Modules::Utilities {

namespace {

using Bytes = AESUtils::Bytes;

constexpr std::size_t BLOCK = 16;
const std::uint8_t UTF8_BOM[] = {0xEF, 0xBB, 0xBF};

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The key length picks AES-128, 192 or 256. Sizes count bytes, so a key given as text with
// non-ASCII characters is longer than its character count.
void CheckSizes(const Bytes& key, const Bytes& iv) {
    if (key.size() != 16 && key.size() != 24 && key.size() != 32)
        throw CryptographicException("Specified key is not a valid size for this algorithm.");
    if (iv.size() != BLOCK) {
        throw CryptographicException(
            "Specified initialization vector (IV) does not match the block size for this algorithm.");
    }
}

// Sizes are checked first because the cipher gets the IV as a bare pointer, without its length.
Bytes Run(bool encrypt, const Bytes& input, const Bytes& key, const Bytes& iv) {
    CheckSizes(key, iv);
    // CBC cipher text comes in whole 16-byte blocks; empty input passes this test and is left to
    // the cipher's status.
    if (!encrypt && input.size() % BLOCK != 0) throw CryptographicException("The input data is not a complete block.");
    Bytes output;
    switch (engine::crypto::Aes(encrypt, engine::crypto::AesMode::Cbc, key.data(), key.size(), iv.data(), input.data(),
                                input.size(), output)) {
        case engine::crypto::CipherStatus::Ok:
            break;
        case engine::crypto::CipherStatus::SetupFailed:
            throw CryptographicException("The cipher could not be set up.");
        case engine::crypto::CipherStatus::Failed:
            throw CryptographicException("The cipher failed.");
        case engine::crypto::CipherStatus::FinalFailed:
            // When decrypting, the last step is where padding is removed, so a wrong key or
            // damaged data usually ends up here.
            throw CryptographicException(encrypt ? "The cipher failed." : "Padding is invalid and cannot be removed.");
    }
    return output;
}

// Surrogates and values above 0x10FFFF have no UTF-8 form and become U+FFFD, so the decoders may
// pass in whatever they read. Example: 0x20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Valid UTF-8 from possibly broken UTF-8: each bad sequence becomes U+FFFD.
std::string FromUtf8(const std::uint8_t* p, std::size_t n) {
    std::string out;
    out.reserve(n);
    std::size_t i = 0;
    while (i < n) {
        const std::uint8_t b = p[i];
        std::size_t length = 0;
        // min is the smallest code point that needs this length; a lower result is an overlong
        // form, as with C0 80, which decodes to 0.
        std::uint32_t cp = 0, min = 0;
        if (b < 0x80) {
            out += static_cast<char>(b);
            ++i;
            continue;
        }
        if ((b & 0xE0) == 0xC0) {
            length = 2;
            cp = b & 0x1F;
            min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3;
            cp = b & 0x0F;
            min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4;
            cp = b & 0x07;
            min = 0x10000;
        }
        std::size_t used = 1;
        // A stray continuation byte or a lead of 0xF8 and above leaves length at 0, which is bad
        // from the start.
        bool ok = length != 0;
        for (; ok && used < length; ++used) {
            if (i + used >= n || (p[i + used] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i + used] & 0x3F);
        }
        if (ok && (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        AppendUtf8(out, ok ? cp : 0xFFFD);
        // After a failure only the bytes accepted so far are skipped, so the byte that broke the
        // sequence is read again as a new start: E2 82 41 gives U+FFFD and then "A". Skipping the
        // full length would swallow the "A".
        i += ok ? length : std::max<std::size_t>(used, 1);
    }
    return out;
}

std::string FromUtf16(const std::uint8_t* p, std::size_t n, bool bigEndian) {
    std::string out;
    auto unit = [&](std::size_t at) -> std::uint32_t {
        return bigEndian ? (p[at] << 8 | p[at + 1]) : (p[at + 1] << 8 | p[at]);
    };
    std::size_t i = 0;
    for (; i + 1 < n; i += 2) {
        std::uint32_t cp = unit(i);
        // The bound on i + 3 makes sure a whole second unit exists before it is read.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 3 < n) {
            const std::uint32_t low = unit(i + 2);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Each half holds ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                // The extra step of 2 then skips the low half.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        // A surrogate without its partner arrives here unchanged and is replaced by AppendUtf8;
        // the unit after it is read on its own.
        AppendUtf8(out, cp);
    }
    // An odd last byte cannot form a unit and becomes one U+FFFD.
    if (i < n) AppendUtf8(out, 0xFFFD);
    return out;
}

std::string FromUtf32(const std::uint8_t* p, std::size_t n, bool bigEndian) {
    std::string out;
    std::size_t i = 0;
    for (; i + 3 < n; i += 4) {
        // The top byte is widened before the shift, since a value of 0x80 or more shifted by 24
        // would not fit a signed int.
        const std::uint32_t cp = bigEndian ? (std::uint32_t(p[i]) << 24 | p[i + 1] << 16 | p[i + 2] << 8 | p[i + 3])
                                           : (std::uint32_t(p[i + 3]) << 24 | p[i + 2] << 16 | p[i + 1] << 8 | p[i]);
        AppendUtf8(out, cp);
    }
    // One to three leftover bytes become a single U+FFFD.
    if (i < n) AppendUtf8(out, 0xFFFD);
    return out;
}

std::string DecodeText(const Bytes& bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    auto starts = [&](std::initializer_list<std::uint8_t> mark) {
        return n >= mark.size() && std::equal(mark.begin(), mark.end(), p);
    };
    if (starts({0xEF, 0xBB, 0xBF})) return FromUtf8(p + 3, n - 3);
    // Must be tested before the two-byte mark FF FE, which is a prefix of this one; otherwise
    // UTF-32 text would be read as UTF-16.
    if (starts({0xFF, 0xFE, 0x00, 0x00})) return FromUtf32(p + 4, n - 4, false);
    if (starts({0x00, 0x00, 0xFE, 0xFF})) return FromUtf32(p + 4, n - 4, true);
    if (starts({0xFF, 0xFE})) return FromUtf16(p + 2, n - 2, false);
    if (starts({0xFE, 0xFF})) return FromUtf16(p + 2, n - 2, true);
    return FromUtf8(p, n);
}

}  // namespace

std::string AESUtils::ToBase64(const Bytes& bytes) {
    return Modules::Utilities::Base64::Encode(bytes.data(), bytes.size());
}

AESUtils::Bytes AESUtils::FromBase64(const std::string& text) {
    auto bytes = Modules::Utilities::Base64::Decode(text);
    // A failed decode has no value, and it is reported as a format error, apart from the cipher's
    // own exceptions.
    if (!bytes) throw engine::FormatException(Modules::Utilities::Base64::kInvalidText);
    return Bytes(bytes->begin(), bytes->end());
}

std::string AESUtils::AESEncrtyptToStr(const std::string& plainText, const std::string& keyStr,
                                       const std::string& IVStr) {
    if (plainText.empty()) throw engine::ArgumentException("plainText can not be null");
    if (keyStr.empty()) throw engine::ArgumentException("keyStr can not be null");
    if (IVStr.empty()) throw engine::ArgumentException("IVStr can not be null");
    // The key text is used byte for byte, without derivation, so it must itself be 16, 24 or 32
    // bytes long, while the IV text must decode to 16.
    return EncrtyptToStr(plainText, BytesOf(keyStr), FromBase64(IVStr));
}

std::string AESUtils::AESEncrtyptToStr(const std::string& plainText, const Bytes& key, const Bytes& iv) {
    if (plainText.empty()) throw engine::ArgumentException("plainText can not be null");
    if (key.empty()) throw engine::ArgumentException("key can not be null");
    if (iv.empty()) throw engine::ArgumentException("iv can not be null");
    return EncrtyptToStr(plainText, key, iv);
}

std::string AESUtils::EncrtyptToStr(const std::string& plainText, const Bytes& key, const Bytes& iv) {
    // The mark adds three bytes before padding: 12 bytes of text become 15 and fill one block,
    // while 13 become 16 and need a second block for the padding.
    Bytes plain(std::begin(UTF8_BOM), std::end(UTF8_BOM));
    plain.insert(plain.end(), plainText.begin(), plainText.end());
    return ToBase64(Run(true, plain, key, iv));
}

std::string AESUtils::AESDecryptToStr(const std::string& cipherText, const std::string& keyStr,
                                      const std::string& IVStr) {
    // Empty cipher text raises a different exception type from an empty key or IV, which matters
    // to callers that catch them separately.
    if (cipherText.empty()) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'cipherText')");
    if (keyStr.empty()) throw engine::ArgumentException("key can not be null");
    if (IVStr.empty()) throw engine::ArgumentException("iv can not be null");
    return DecryptToStr(cipherText, BytesOf(keyStr), FromBase64(IVStr));
}

std::string AESUtils::AESDecryptToStr(const std::string& cipherText, const Bytes& key, const Bytes& iv) {
    if (cipherText.empty()) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'cipherText')");
    if (key.empty()) throw engine::ArgumentException("key can not be null");
    if (iv.empty()) throw engine::ArgumentException("iv can not be null");
    return DecryptToStr(cipherText, key, iv);
}

std::string AESUtils::DecryptToStr(const std::string& cipherText, const Bytes& key, const Bytes& iv) {
    return DecryptToStr(FromBase64(cipherText), key, iv).ResultOfString;
}

DecryptionResultEntity AESUtils::DecryptToStr(const Bytes& cipherByte, const Bytes& key, const Bytes& iv) {
    return DecryptionResultEntity(DecodeText(Run(false, cipherByte, key, iv)));
}

std::string AESUtils::DecryptDataFromNet(const std::string& inputBase64, const std::string& passphrase) {
    const Bytes input = FromBase64(inputBase64);
    // Bytes 0 to 7 are the header and 8 to 15 the salt, so the ranges below need at least 16
    // bytes; exactly 16 leaves the cipher text empty.
    if (input.size() < 16) {
        throw engine::ArgumentException("inputBase64 is too short for a salted payload: it needs at least 16 bytes");
    }
    const Bytes salt(input.begin() + 8, input.begin() + 16);
    const Bytes cipherText(input.begin() + 16, input.end());
    Bytes key, iv;
    // One round per digest; the sender must use the same count or the derived key and IV differ.
    DeriveKeyAndIV(BytesOf(passphrase), salt, 1, key, iv);
    return DecryptToStr(cipherText, key, iv).ResultOfString;
}

// Chains MD5 digests until 48 bytes exist, which takes three passes: D1 = MD5(data + salt), D2 =
// MD5(D1 + data + salt), D3 = MD5(D2 + data + salt). The key is D1 and D2, the IV is D3. A missing
// salt gives the same result as an empty one.
void AESUtils::DeriveKeyAndIV(const Bytes& data, const std::optional<Bytes>& salt, int count, Bytes& key, Bytes& iv) {
    Bytes produced;
    Bytes previous;
    while (produced.size() < 48) {
        Bytes input = previous;
        input.insert(input.end(), data.begin(), data.end());
        if (salt) input.insert(input.end(), salt->begin(), salt->end());
        std::array<std::uint8_t, 16> digest;
        // Rounds after the first hash only the digest before them; a count below 1 works as 1.
        for (int round = 0; round < std::max(count, 1); ++round) {
            if (!engine::crypto::Md5(input.data(), input.size(), digest)) throw CryptographicException("MD5 failed.");
            input.assign(digest.begin(), digest.end());
        }
        // Feeds the next pass; without it all three digests would be equal.
        previous = input;
        produced.insert(produced.end(), input.begin(), input.end());
    }
    key.assign(produced.begin(), produced.begin() + 32);
    iv.assign(produced.begin() + 32, produced.begin() + 48);
}

}  // namespace Modules::Utilities
