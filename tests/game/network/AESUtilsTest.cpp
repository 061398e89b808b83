/*
 * Checks AES-CBC encryption and decryption of text, both as round trips and against values
 * produced by the openssl command. Small helpers turn literals into bytes, so several cases can
 * pass the same key and IV through the string overloads and the byte overloads and expect one
 * result. Later cases cover refused arguments, damaged cipher text, and password payloads whose
 * key and IV are derived from a salt.
 */
#include "game/network/AESUtils.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "engine/core/Exceptions.h"
#include "game/network/CryptographicException.h"
#include "game/network/ResponseEntryptOutput.h"
#include "tests/support/TestSupport.h"

using Modules::Utilities::AESUtils;
using Modules::Utilities::CryptographicException;
using Bytes = AESUtils::Bytes;

namespace {

// Reads two digits per byte, so "0102" gives {1, 2}. An odd last digit is dropped without notice
// because the loop needs a full pair, and std::stoi throws for a pair such as "zz".
Bytes Hex(const std::string& hex) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// These two constants must stay the same 16 bytes, one raw and one in Base64: the round trip
// encrypts with the Base64 form and decrypts with the raw one.
const Bytes IV = Hex("00112233445566778899aabbccddeeff");
const std::string IV_BASE64 = "ABEiM0RVZneImaq7zN3u/w==";

}  // namespace

TEST(AESUtilsTest, RoundTripsEveryKeySizeAndDropsTheByteOrderMark) {
    const std::string texts[] = {"a", "Hello, crew!", "多语言 text with ünïcödé", std::string(100, 'x')};
    // The keys are 16, 24 and 32 characters long, which selects AES-128, AES-192 and AES-256.
    for (const std::string key : {"0123456789abcdef", "0123456789abcdef01234567", "0123456789abcdef0123456789abcdef"}) {
        for (const auto& text : texts) {
            const auto cipher = AESUtils::AESEncrtyptToStr(text, key, IV_BASE64);
            EXPECT_EQ(AESUtils::AESDecryptToStr(cipher, key, IV_BASE64), text) << key.size() << " byte key";
            // Decrypting through the byte overload what the string overload encrypted shows that
            // the key text is used as its plain bytes, without hashing or stretching.
            EXPECT_EQ(AESUtils::AESDecryptToStr(cipher, Text(key), IV), text);
        }
    }
}

TEST(AESUtilsTest, MatchesFixedVectorsOfTheOpenSslCommandLine) {
    // openssl enc -aes-128-cbc / -aes-256-cbc over EF BB BF "Hello, crew!" with the same key and IV.
    EXPECT_EQ(AESUtils::AESEncrtyptToStr("Hello, crew!", "0123456789abcdef", IV_BASE64), "o5NfrikoyRCQibzN4cLa3g==");
    EXPECT_EQ(AESUtils::AESEncrtyptToStr("Hello, crew!", Text("0123456789abcdef0123456789abcdef"), IV),
              "zzVxE2RJKXBpLoqbJElPhg==");
    EXPECT_EQ(AESUtils::DecryptToStr("o5NfrikoyRCQibzN4cLa3g==", Text("0123456789abcdef"), IV), "Hello, crew!");
}

// The mark takes 3 bytes, so 13 + 3 = 16 fills a block exactly. The padding must be at least one
// byte, hence a second block and 32 bytes in all; the 12-byte text of the vectors above makes 15
// and still fits in 16.
TEST(AESUtilsTest, ThirteenBytesWithTheMarkFillOneBlockAndGainAWholePaddingBlock) {
    const auto cipher =
        AESUtils::FromBase64(AESUtils::AESEncrtyptToStr("Hello, crew!!", "0123456789abcdef", IV_BASE64));
    EXPECT_EQ(cipher.size(), 32u);
}

TEST(AESUtilsTest, TrailingNulsLeaveTheTextButStayInTheBytes) {
    // openssl enc -aes-128-cbc over "abc\0\0" (no byte-order mark: decoded as UTF-8).
    const auto result =
        AESUtils::DecryptToStr(AESUtils::FromBase64("DRFwBWi5cOf4f7eZqieYZw=="), Text("0123456789abcdef"), IV);
    // std::string compares by length as well, so this would fail if the two NULs were still at the
    // end of the text.
    EXPECT_EQ(result.ResultOfString, "abc");
    EXPECT_EQ(result.ResultOfByteArray, (Bytes{'a', 'b', 'c', 0, 0}));
}

TEST(AESUtilsTest, ArgumentChecksComeFirstWithTheirMessages) {
    struct Case {
        std::function<void()> call;
        std::string message;
    };
    const std::string k = "0123456789abcdef";
    // The expected name depends on the overload: string encryption reports "keyStr" and "IVStr",
    // the others "key" and "iv". "AAAA" decodes to 3 bytes, which is no whole block, so the
    // decrypting cases also show that an empty key or IV is reported before the cipher looks at
    // the data.
    const Case cases[] = {
        {[&] { AESUtils::AESEncrtyptToStr("", k, IV_BASE64); }, "plainText can not be null"},
        {[&] { AESUtils::AESEncrtyptToStr("x", "", IV_BASE64); }, "keyStr can not be null"},
        {[&] { AESUtils::AESEncrtyptToStr("x", k, ""); }, "IVStr can not be null"},
        {[&] { AESUtils::AESEncrtyptToStr("", Text(k), IV); }, "plainText can not be null"},
        {[&] { AESUtils::AESEncrtyptToStr("x", Bytes{}, IV); }, "key can not be null"},
        {[&] { AESUtils::AESEncrtyptToStr("x", Text(k), Bytes{}); }, "iv can not be null"},
        {[&] { AESUtils::AESDecryptToStr("AAAA", "", IV_BASE64); }, "key can not be null"},
        {[&] { AESUtils::AESDecryptToStr("AAAA", k, ""); }, "iv can not be null"},
        {[&] { AESUtils::AESDecryptToStr("AAAA", Bytes{}, IV); }, "key can not be null"},
        {[&] { AESUtils::AESDecryptToStr("AAAA", Text(k), Bytes{}); }, "iv can not be null"},
    };
    for (const auto& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const engine::ArgumentException& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    EXPECT_THROW(AESUtils::AESDecryptToStr("", k, IV_BASE64), engine::ArgumentNullException);
    EXPECT_THROW(AESUtils::AESDecryptToStr("", Text(k), IV), engine::ArgumentNullException);
}

TEST(AESUtilsTest, CipherFaultsReachTheCaller) {
    const std::string good = AESUtils::AESEncrtyptToStr("payload", "0123456789abcdef", IV_BASE64);
    EXPECT_THROW(AESUtils::AESEncrtyptToStr("x", "short", IV_BASE64), CryptographicException);
    EXPECT_THROW(AESUtils::AESEncrtyptToStr("x", Text("0123456789abcdef"), Bytes(8, 1)), CryptographicException);
    // A wrong key turns the last block into noise, which is noticed through its padding. Noise can
    // pass as padding by chance, so the key, IV and text are fixed to make the outcome the same on
    // each run.
    EXPECT_THROW(AESUtils::AESDecryptToStr(good, "fedcba9876543210", IV_BASE64), CryptographicException);  // padding
    EXPECT_THROW(AESUtils::AESDecryptToStr("AAAA", "0123456789abcdef", IV_BASE64),
                 CryptographicException);  // not a block
    EXPECT_THROW(AESUtils::AESDecryptToStr("not*base64", "0123456789abcdef", IV_BASE64), engine::FormatException);
    EXPECT_THROW(AESUtils::FromBase64("AB=C"), engine::FormatException);
    EXPECT_EQ(AESUtils::FromBase64("QU\r\nJD"), Text("ABC"));
}

TEST(AESUtilsTest, DeriveKeyAndIVReproducesOpenSslSaltedDerivation) {
    // openssl enc -aes-256-cbc -md md5 -pass pass:crew-pass -S 0102030405060708 -P
    Bytes key, iv;
    // The key and IV are output parameters, cut from one chain of 16-byte MD5 digests: 32 bytes of
    // key and 16 of IV take three digests, each one hashing the digest before it together with the
    // password and salt.
    AESUtils::DeriveKeyAndIV(Text("crew-pass"), Hex("0102030405060708"), 1, key, iv);
    EXPECT_EQ(key, Hex("69B9F7FA3C1862C07B8A1B0EC73A5FC5B91536E02321D30973A3634A1587DC9F"));
    EXPECT_EQ(iv, Hex("7CDFCD34F7F86EE293FD22AAC74AC3DC"));
    Bytes key0, iv0;
    AESUtils::DeriveKeyAndIV(Text("crew-pass"), Hex("0102030405060708"), 0, key0, iv0);
    EXPECT_EQ(key0, key);  // a count below 1 still hashes once
}

TEST(AESUtilsTest, DecryptsPayloadsOfTheOpenSslCommandLine) {
    // openssl enc -aes-256-cbc -md md5 -salt -pass pass:crew-pass -base64 -A
    EXPECT_EQ(
        AESUtils::DecryptDataFromNet(
            "U2FsdGVkX1+HfHkRwbBvRLys4o21x4xRz7XlV0SEj6BavMpptUzerk+piOdVn7q5sob3QIDPV4bWGIQNKskX1g==", "crew-pass"),
        R"(street crew payload {"coins":"12.5K"})");
    // These 12 characters carry 8 bytes, fewer than the 16 that openssl's salted format spends on
    // its marker and salt, so the payload is refused as an argument before any key is derived.
    EXPECT_THROW(AESUtils::DecryptDataFromNet("U2FsdGVkX18=", "crew-pass"), engine::ArgumentException);
    EXPECT_THROW(
        AESUtils::DecryptDataFromNet(
            "U2FsdGVkX1+HfHkRwbBvRLys4o21x4xRz7XlV0SEj6BavMpptUzerk+piOdVn7q5sob3QIDPV4bWGIQNKskX1g==", "wrong"),
        CryptographicException);
}

TEST(AESUtilsTest, DecryptsAFreshPayloadOfTheInstalledOpenSslCommand) {
    if (std::system("openssl version > /dev/null 2>&1") != 0) GTEST_SKIP() << "openssl command not installed";
    const testsupport::TempFolder dir("aes-cli");
    const std::string text = "fresh payload, ünïcödé, {\"level\":12}";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // openssl opens the file.
    std::ofstream(dir / "plain.txt", std::ios::binary) << text;
    const std::string command = "openssl enc -aes-256-cbc -md md5 -salt -pass pass:another-pass -base64 -A -in '" +
                                (dir / "plain.txt").string() + "' 2>/dev/null";
    // Tying pclose to the pointer closes the pipe when an ASSERT below leaves the test early; a
    // null pipe is not passed to it.
    std::unique_ptr<FILE, decltype(&pclose)> pipe(popen(command.c_str(), "r"), &pclose);
    ASSERT_TRUE(pipe);
    std::string output;
    std::array<char, 256> buffer{};
    while (const auto n = fread(buffer.data(), 1, buffer.size(), pipe.get())) output.append(buffer.data(), n);
    // Asks whether the output starts with this prefix. It stops the test with a clear message when
    // openssl printed nothing, since its error stream is discarded. The salt is new on each run,
    // so the cipher text itself can't be compared.
    ASSERT_EQ(output.rfind("U2FsdGVkX1", 0), 0u) << output;
    EXPECT_EQ(AESUtils::DecryptDataFromNet(output, "another-pass"), text);
}

TEST(AESUtilsTest, EncryptedEnvelopeReadsItsMembers) {
    const auto envelope =
        nlohmann::json::parse(R"({"data":"abc","meta":"v1"})").get<Modules::Utilities::ResponseEntryptOutput>();
    EXPECT_EQ(envelope.data, "abc");
    EXPECT_EQ(envelope.meta, "v1");
}
