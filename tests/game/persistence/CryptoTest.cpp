/*
 * Pins the digest, cipher and Base64 helpers to known outputs, and checks that input they cannot
 * process raises an exception. AES cipher text travels as Base64, so decryption can fail at the
 * decoding, at the block length or at the padding, and CryptographicException covers these three.
 * Fixed expected cipher texts work because the same text and key give the same result each time.
 */
#include <gtest/gtest.h>

#include "engine/core/Exceptions.h"
#include "game/persistence/AESEncryptor.h"
#include "game/persistence/Base64Encryptor.h"
#include "game/persistence/CryptographicException.h"
#include "game/persistence/MD5Encryptor.h"
#include "game/persistence/PersistenceManager.h"

using namespace SaveSystem;

namespace {
// 32 bytes long, so the tests that use it run AES-256.
const std::string kShipped = "Qm7#Lp2!Zr9$Wk4%Qm7#Lp2!Zr9$Wk4%";
}

TEST(MD5EncryptorTest, KnownDigestsInUpperCaseHex) {
    struct Case {
        std::string raw, hex;
    } cases[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"ABC", "902FBDD2B1DF0C4F70B4A5D23525E932"},
        {"BaseJsonCollection`1", "ADF9D4782CCBCD4E7A06E221F15E1A75"},
        {"PlayerDataCollection", "F85844FA3886D6C9F90A2FE6447041FB"},
    };
    for (const auto& c : cases) EXPECT_EQ(MD5Encryptor::Encrypt(c.raw), c.hex) << c.raw;
    EXPECT_TRUE(MD5Encryptor::IsMD5Hash("abc", "900150983CD24FB0D6963F7D28E17F72"));
    // The comparison is case-sensitive: the same digest in lower case does not match.
    EXPECT_FALSE(MD5Encryptor::IsMD5Hash("abc", "900150983cd24fb0d6963f7d28e17f72"));
}

TEST(AESEncryptorTest, KnownCipherTextsUnderTheShippedKey) {
    struct Case {
        std::string plain, cipher;
    } cases[] = {
        {"", "c0i36vE4+bW2ySa5EBw6eQ=="},
        {"hello", "H8YETUh0cl8WtFTzmQLDng=="},
        // Exactly one block: a whole block of padding follows.
        {"0123456789abcdef", "CP6xBSZ6tDPr6L09qMiEtXNIt+rxOPm1tskmuRAcOnk="},
        {R"({"GameLv":3,"MusicOn":true,"Coins":"0"})",
         "ijtainXuEXnJeh9sAKbR5Ksi8xlbD/JBOkyunI2W4yM6Uc/P7eURjF0HND0WauQ4"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AESEncryptor::Encrypt(c.plain, kShipped), c.cipher) << c.plain;
        EXPECT_EQ(AESEncryptor::Decrypt(c.cipher, kShipped), c.plain);
    }
    // A 16-byte key selects AES-128.
    EXPECT_EQ(AESEncryptor::Encrypt("hello", "0123456789abcdef"), "Z0x+8454yr2c7JwSWCOmOQ==");
    // Empty text still gets one 16-byte block of padding, and 16 bytes become 24 Base64
    // characters.
    EXPECT_EQ(AESEncryptor::Encrypt("", kShipped).size(), 24u);
}

TEST(AESEncryptorTest, UndecipherableTextIsAnError) {
    EXPECT_THROW(AESEncryptor::Decrypt("not base64!", kShipped), CryptographicException);
    EXPECT_THROW(AESEncryptor::Decrypt("aGVsbG8=", kShipped), CryptographicException);  // 5 bytes
    // No bytes at all is an error too, since even empty text enciphers to a full block.
    EXPECT_THROW(AESEncryptor::Decrypt("", kShipped), CryptographicException);
    // Deciphered under another key the padding is wrong.
    EXPECT_THROW(AESEncryptor::Decrypt("H8YETUh0cl8WtFTzmQLDng==", "0123456789abcdef0123456789abcdef"),
                 CryptographicException);
    // AES keys have 16, 24 or 32 bytes; a wrong length is reported as a bad argument, not as a
    // cipher failure.
    EXPECT_THROW(AESEncryptor::Encrypt("x", "short"), engine::ArgumentException);
}

TEST(Base64EncryptorTest, StandardAlphabetAndPadding) {
    EXPECT_EQ(Base64Encryptor::Encrypt(""), "");
    EXPECT_EQ(Base64Encryptor::Encrypt("f"), "Zg==");
    EXPECT_EQ(Base64Encryptor::Encrypt("fo"), "Zm8=");
    EXPECT_EQ(Base64Encryptor::Encrypt("foo"), "Zm9v");
    // The bits split into 63, 63, 59 and 61, which reaches "/", the last symbol of the alphabet.
    EXPECT_EQ(Base64Encryptor::Encrypt("\xff\xfe\xfd"), "//79");
    EXPECT_EQ(Base64Encryptor::Encrypt("h\xc3\xa9llo"), "aMOpbGxv");
    EXPECT_EQ(Base64Encryptor::Descrypt("aMOpbGxv"), "h\xc3\xa9llo");
    EXPECT_EQ(Base64Encryptor::Descrypt("Zm8="), "fo");
    // Three characters are not a whole group of four; in the next case the padding sign stands
    // before a data character.
    EXPECT_THROW(Base64Encryptor::Descrypt("Zm8"), CryptographicException);
    EXPECT_THROW(Base64Encryptor::Descrypt("Z=8="), CryptographicException);
}

TEST(PersistenceManagerPasswordTest, DefaultIsTheShippedValue) {
    // The suite runs without the setting in its environment.
    EXPECT_EQ(Modules::Database::PersistenceManager::PASSWORD(), kShipped);
}
