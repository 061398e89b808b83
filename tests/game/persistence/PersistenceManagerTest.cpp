/*
 * Pins down how PersistenceManager stores text in its two places, preference entries and save
 * files, down to exact names and bytes. Keys become digest names and texts become cipher text, so
 * a change to either would orphan saves already on disk. The two places fail differently: a
 * damaged or unwritable file is logged and reads as none, while an undecipherable preference entry
 * throws to the caller. Several tests go around the manager, through the raw store or file bytes,
 * to plant or inspect data.
 */
#include "game/persistence/PersistenceManager.h"

#include <gtest/gtest.h>

#include "PersistenceFixture.h"
#include "game/persistence/CryptographicException.h"
#include "game/persistence/EasySave.h"
#include "game/persistence/FileSave.h"
#include "game/persistence/MD5Encryptor.h"

using Modules::Database::PersistenceManager;

namespace {

std::string Int32Bytes(int32_t v) {
    std::string out;
    // Lowest byte first: 1 gives 01 00 00 00 and -1 gives ff ff ff ff. The cast to unsigned keeps
    // the shifts of a negative value free of sign extension.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xff);
    return out;
}

}  // namespace

class PersistenceManagerTest : public PersistenceFixture {
protected:
    PersistenceManager& store = PersistenceManager::Instance();
};

TEST_F(PersistenceManagerTest, PrefsEntryIsTheDigestNameWithTheCipherText) {
    store.SetPrefs("BaseJsonCollection`1", R"({"GameLv":3,"MusicOn":true,"Coins":"0"})");
    auto& prefs = engine::PlayerPrefs::Store();
    ASSERT_EQ(prefs.Count(), 1u);
    EXPECT_EQ(prefs.GetString("ADF9D4782CCBCD4E7A06E221F15E1A75string"),
              "ijtainXuEXnJeh9sAKbR5Ksi8xlbD/JBOkyunI2W4yM6Uc/P7eURjF0HND0WauQ4");
    // 32 digest characters plus the 6 of the suffix "string", whatever the length of the key.
    EXPECT_EQ(PersistenceManager::PrefsEntryName("anything").size(), 38u);

    Restart();
    EXPECT_EQ(store.GetPrefs("BaseJsonCollection`1"), R"({"GameLv":3,"MusicOn":true,"Coins":"0"})");
}

TEST_F(PersistenceManagerTest, AbsentEntriesReadAsNone) {
    EXPECT_EQ(store.GetPrefs("never"), std::nullopt);
    // Another type suffix under the same digest is not the text entry.
    SaveSystem::EasySave::Save<int32_t>(SaveSystem::MD5Encryptor::Encrypt("never"), 5);
    // The digest matches but the suffix does not, so the number just saved must stay invisible to
    // a text read.
    EXPECT_EQ(store.GetPrefs("never"), std::nullopt);

    store.SetPrefs("Key", "upper");
    store.SetPrefs("key", "lower");
    EXPECT_EQ(store.GetPrefs("Key"), "upper");
    EXPECT_EQ(store.GetPrefs("key"), "lower");
    store.DeletePrefs("Key");
    EXPECT_EQ(store.GetPrefs("Key"), std::nullopt);
    EXPECT_EQ(store.GetPrefs("key"), "lower");

    // An empty text is a stored value: it reads back as "" and not as nullopt, so callers can tell
    // it from an absent entry.
    store.SetPrefs("empty", "");
    EXPECT_EQ(store.GetPrefs("empty"), "");
}

TEST_F(PersistenceManagerTest, SaveFileBytesOfAKnownText) {
    store.SetFile("hello-key", "hello");
    std::filesystem::path path = folder / "Files" / (SaveSystem::MD5Encryptor::Encrypt("hello-key") + ".save");
    EXPECT_EQ(PersistenceManager::FilePath("hello-key"), path);
    EXPECT_EQ(PersistenceManager::FileName("hello-key").size(), 6u + 32u + 5u);

    const std::string cipher = "H8YETUh0cl8WtFTzmQLDng==";
    std::string expected;
    // Appended as a single char because a string literal holding only a zero byte would count as
    // empty and add nothing.
    expected += '\x00';
    expected += Int32Bytes(1) + Int32Bytes(-1) + Int32Bytes(1) + Int32Bytes(0);
    expected += '\x06';
    expected += Int32Bytes(1);
    // The length counts the cipher text, not the plain text: "hello" has 5 characters, its cipher
    // text 24, which is 0x18.
    expected += '\x18';  // 24 bytes of text
    expected += cipher;
    expected += '\x0b';
    EXPECT_EQ(ReadBytes(path), expected);
    EXPECT_EQ(store.GetFile("hello-key"), "hello");
    EXPECT_TRUE(errors.empty());

    store.DeleteFile("hello-key");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(store.GetFile("hello-key"), std::nullopt);
    EXPECT_TRUE(errors.empty()) << "an absent file logs nothing";
}

TEST_F(PersistenceManagerTest, LongTextsUseASeveralByteLength) {
    std::string text(200, 'x');
    std::string bytes = SaveSystem::FileSave::EncodeBinary(text);
    // 22 bytes come before the length, as in the layout of the known text: 1 + 4 * 4 + 1 + 4. The
    // 200 characters then need two length bytes, and one byte closes the file.
    ASSERT_EQ(bytes.size(), 22u + 2u + 200u + 1u);
    // The length is written seven bits at a time, lowest first, with the top bit set while more
    // follow. 200 has low bits 0x48, stored as 0xC8, and 200 >> 7 leaves 0x01; reading back, 72 +
    // 1 * 128 = 200.
    EXPECT_EQ(static_cast<uint8_t>(bytes[22]), 0xC8);
    EXPECT_EQ(static_cast<uint8_t>(bytes[23]), 0x01);
    EXPECT_EQ(SaveSystem::FileSave::DecodeBinary(bytes), text);
}

TEST_F(PersistenceManagerTest, DamagedSaveFilesLogAndReadAsNone) {
    store.SetFile("k", "value");
    std::filesystem::path path = PersistenceManager::FilePath("k");
    std::string good = ReadBytes(path);
    std::string longer = good;
    longer.insert(longer.end() - 1, 'x');  // text longer than its length says
    std::string notText = good;
    // Offset 17 holds the 0x06 that precedes the text part, after the first byte and four 4-byte
    // numbers.
    notText[17] = '\x01';
    for (const std::string& bytes :
         {good.substr(0, good.size() - 5), std::string("garbage"), std::string(), longer, notText}) {
        errors.clear();
        WriteBytes(path, bytes);
        // An empty file counts as damaged and logs an error, unlike an absent one, which reads as
        // none silently.
        EXPECT_EQ(store.GetFile("k"), std::nullopt);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("Error while loading: Read ERRORS-file.\n", 0), 0u) << errors[0];
    }
}

TEST_F(PersistenceManagerTest, AFileThatCannotBeWrittenLogsAndChangesNothing) {
    store.SetFile("k", "first");
    std::filesystem::path path = PersistenceManager::FilePath("k");
    std::string before = ReadBytes(path);
    // A folder where the temporary file would go makes the write fail.
    std::filesystem::path blocker = path;
    blocker += ".tmp";
    std::filesystem::create_directory(blocker);

    store.SetFile("k", "second");
    // SetFile does not throw on a failed write; the log is where the failure shows.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error while saving: Read ERRORS-file.\n", 0), 0u) << errors[0];
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(store.GetFile("k"), "first");

    // Never-written keys stay absent.
    std::filesystem::path other = PersistenceManager::FilePath("new");
    std::filesystem::path otherBlocker = other;
    otherBlocker += ".tmp";
    std::filesystem::create_directory(otherBlocker);
    store.SetFile("new", "x");
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_EQ(store.GetFile("new"), std::nullopt);
}

TEST_F(PersistenceManagerTest, TheFilesFolderIsCreatedWhenMissing) {
    ASSERT_FALSE(std::filesystem::exists(folder / "Files"));
    store.SetFile("k", "v");
    EXPECT_TRUE(std::filesystem::is_directory(folder / "Files"));
    EXPECT_EQ(store.GetFile("k"), "v");
    EXPECT_TRUE(errors.empty());
}

TEST_F(PersistenceManagerTest, UndecipherableEntriesReachTheCaller) {
    // Written through the raw store, so the value skips the encryption that SetPrefs would apply.
    engine::PlayerPrefs::Store().SetString(PersistenceManager::PrefsEntryName("bad"), "not a cipher text");
    EXPECT_THROW(store.GetPrefs("bad"), SaveSystem::CryptographicException);
    std::string copy = store.QuarantinePrefs("bad");
    EXPECT_NE(copy.find(".quarantine-"), std::string::npos);
    // The copy holds the stored value as it was, without any attempt to decipher it.
    EXPECT_EQ(engine::PlayerPrefs::Store().GetString(copy), "not a cipher text");
}
