/*
 * Checks how EasySave lays values out in the prefs store and how FileSave writes records as XML or
 * JSON. The entry name is the caller's key followed by a type suffix, so Load, HasKey and Delete
 * must be called with the type used by Save. 64-bit values are spread over eight byte entries, and
 * records become one XML text. Two tests call Restart() before loading to prove that the values
 * reached the disk.
 */
#include "game/persistence/EasySave.h"

#include <gtest/gtest.h>

#include <limits>

#include "PersistenceFixture.h"
#include "game/persistence/FileSave.h"

using SaveSystem::EasySave;

namespace {

struct Badge {
    int32_t Id = 0;
    std::string Title;
    bool Shown = false;
    double Weight = 0;
    std::vector<int32_t> Levels;
    template <class V>
    void Reflect(V& v) {
        // The order of these calls sets the order of the XML elements, while JSON output sorts the
        // fields by name.
        v("Id", Id);
        v("Title", Title);
        v("Shown", Shown);
        v("Weight", Weight);
        v("Levels", Levels);
    }
    bool operator==(const Badge&) const = default;
};

}  // namespace

class EasySaveTest : public PersistenceFixture {
protected:
    engine::PrefsStore& prefs() { return engine::PlayerPrefs::Store(); }
};

TEST_F(EasySaveTest, SuffixTableAndStoredForms) {
    // Nine saves under the same key do not overwrite each other, because the suffix differs by
    // type.
    EasySave::Save<int32_t>("a", -7);
    EasySave::Save<float>("a", 1.5f);
    EasySave::Save<std::string>("a", "text");
    EasySave::Save<bool>("a", true);
    EasySave::Save<uint8_t>("a", 200);
    EasySave::Save<int16_t>("a", -300);
    EasySave::Save<char>("a", 'z');
    EasySave::Save<uint32_t>("a", 4000000000u);
    EasySave::Save<uint16_t>("a", 65000);

    EXPECT_EQ(prefs().GetInt("aint"), -7);
    EXPECT_EQ(prefs().GetFloat("afloat"), 1.5f);
    EXPECT_EQ(prefs().GetString("astring"), "text");
    EXPECT_EQ(prefs().GetString("abool"), "1");
    EXPECT_EQ(prefs().GetString("abyte"), "200");
    EXPECT_EQ(prefs().GetInt("ashort"), -300);
    EXPECT_EQ(prefs().GetString("achar"), "z");
    // 4000000000 is above the int32_t maximum of 2147483647, so just the entry's presence is
    // checked here and the value after Load below.
    EXPECT_TRUE(prefs().GetInt("auint").has_value());
    EXPECT_EQ(prefs().GetInt("aushort"), 65000);

    Restart();
    EXPECT_EQ(EasySave::Load<int32_t>("a"), -7);
    EXPECT_EQ(EasySave::Load<float>("a"), 1.5f);
    EXPECT_EQ(EasySave::Load<std::string>("a"), "text");
    EXPECT_EQ(EasySave::Load<bool>("a"), true);
    EXPECT_EQ(EasySave::Load<uint8_t>("a"), 200);
    EXPECT_EQ(EasySave::Load<int16_t>("a"), -300);
    EXPECT_EQ(EasySave::Load<char>("a"), 'z');
    EXPECT_EQ(EasySave::Load<uint32_t>("a"), 4000000000u);
    EXPECT_EQ(EasySave::Load<uint16_t>("a"), 65000);
}

TEST_F(EasySaveTest, BooleansReadTrueOnlyForOne) {
    // Planted directly, since Save writes "1" or "0"; the word "true" therefore reads as false.
    prefs().SetString("fbool", "true");
    EXPECT_FALSE(EasySave::Load<bool>("f"));
    EasySave::Save<bool>("f", false);
    EXPECT_EQ(prefs().GetString("fbool"), "0");
}

TEST_F(EasySaveTest, SixtyFourBitValuesTakeEightByteEntries) {
    // Byte 0 is the lowest: the value ends in 08, so entry 0 holds 8 and entry 7 holds 1.
    EasySave::Save<int64_t>("n", 0x0102030405060708LL);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(prefs().GetString("nlong" + std::to_string(i) + "byte"), std::to_string(8 - i)) << i;
    }
    EasySave::Save<double>("d", 1.0);  // bits 0x3FF0000000000000
    // A double is stored through its 64-bit pattern, hence both suffixes in the name. The top byte
    // 0x3F is 63 and the next, 0xF0, is 240.
    EXPECT_EQ(prefs().GetString("ddoublelong7byte"), "63");
    EXPECT_EQ(prefs().GetString("ddoublelong6byte"), "240");
    EasySave::Save<uint64_t>("u", std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(prefs().GetString("uulonglong0byte"), "255");

    Restart();
    EXPECT_EQ(EasySave::Load<int64_t>("n"), 0x0102030405060708LL);
    EXPECT_EQ(EasySave::Load<double>("d"), 1.0);
    EXPECT_EQ(EasySave::Load<uint64_t>("u"), std::numeric_limits<uint64_t>::max());
    EXPECT_TRUE(EasySave::HasKey<int64_t>("n"));
    EasySave::Delete<int64_t>("n");
    EXPECT_FALSE(EasySave::HasKey<int64_t>("n"));
    EXPECT_EQ(EasySave::Load<int64_t>("n"), 0);
    // Three values took 24 entries, and Delete removed the eight of "n".
    EXPECT_EQ(prefs().Count(), 16u);
}

TEST_F(EasySaveTest, DateAndTimeAsIso8601) {
    using namespace std::chrono;
    EasySave::DateTime when =
        sys_days{year{2024} / 5 / 1} + hours{12} + minutes{34} + seconds{56} + microseconds{123456};
    EasySave::Save("t", when);
    // The fraction has seven digits, so 123456 microseconds are written as 1234560; Z marks UTC.
    EXPECT_EQ(prefs().GetString("tDateTime"), "2024-05-01T12:34:56.1234560Z");
    EXPECT_EQ(EasySave::Load<EasySave::DateTime>("t"), when);
    // 14:34:56 at two hours ahead of UTC is 12:34:56 UTC.
    EXPECT_EQ(EasySave::ParseDateTime("2024-05-01T14:34:56+02:00"),
              sys_days{year{2024} / 5 / 1} + hours{12} + minutes{34} + seconds{56});
    EXPECT_THROW(EasySave::ParseDateTime("May 1st"), engine::FormatException);
}

TEST_F(EasySaveTest, RecordsAsXmlUnderTheirTypeName) {
    // The title contains characters that XML reserves, so it must be escaped on writing and
    // restored on loading.
    Badge badge{7, "a < b & c", true, 0.1, {1, 2, 3}};
    EasySave::Save("b", badge);
    auto xml = prefs().GetString("bBadge");
    ASSERT_TRUE(xml.has_value());
    EXPECT_EQ(*xml,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Badge><Id>7</Id><Title>a &lt; b &amp; c</Title>"
              "<Shown>true</Shown><Weight>0.1</Weight><Levels><int>1</int><int>2</int><int>3</int></Levels></Badge>");
    EXPECT_EQ(EasySave::Load<Badge>("b"), badge);
    EXPECT_FALSE(EasySave::HasKey<Badge>("other"));
    EXPECT_EQ(EasySave::Load<Badge>("other"), Badge{});
}

TEST_F(EasySaveTest, FileSaveXmlAndJsonBranches) {
    Badge badge{3, "x", false, 2.5, {9}};
    SaveSystem::FileSave xml(SaveSystem::FileFormat::Xml);
    SaveSystem::FileSave json(SaveSystem::FileFormat::Json);
    xml.WriteToFile(folder / "b.xml", badge);
    json.WriteToFile(folder / "b.json", badge);
    EXPECT_EQ(ReadBytes(folder / "b.json"), R"({"Id":3,"Levels":[9],"Shown":false,"Title":"x","Weight":2.5})");
    EXPECT_EQ(xml.ReadFromFile<Badge>(folder / "b.xml"), badge);
    EXPECT_EQ(json.ReadFromFile<Badge>(folder / "b.json"), badge);
    // An absent file is an ordinary result and logs nothing; the broken one below returns the same
    // nullopt but does log.
    EXPECT_EQ(json.ReadFromFile<Badge>(folder / "absent.json"), std::nullopt);
    EXPECT_TRUE(errors.empty());
    WriteBytes(folder / "b.json", "{broken");
    EXPECT_EQ(json.ReadFromFile<Badge>(folder / "b.json"), std::nullopt);
    EXPECT_TRUE(Logged("Error while loading: Read ERRORS-file.\n"));
}
