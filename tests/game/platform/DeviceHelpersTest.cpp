/*
 * Checks the small helpers that tell the game about the device it runs on: language and country
 * codes, notch models, version order, time zone, install ids and calls into Android. Pure
 * functions are run against tables of inputs and expected results. The rest read process-wide
 * state, so a test changes that state, calls the helper and compares. The LANGUAGE and TZ
 * variables, the log's stderr switch and the installed bridge are shared by the whole process, and
 * a test that changes one sets it back before it ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/Clipboard.h"
#include "engine/platform/SystemLanguage.h"
#include "game/platform/AndroidToolHelper.h"
#include "game/platform/AttributionIds.h"
#include "game/platform/DeviceFacts.h"
#include "game/platform/IphoneXScreenUtils.h"
#include "game/platform/LanguageUtils.h"
#include "game/platform/VersionUtils.h"
#include "tests/support/TestSupport.h"

using engine::SystemLanguage;
using namespace Modules::Utilities;

// Hungarian and both Chinese variants share "EN" with Unknown, while plain Chinese gives "ZH".
// Hebrew "IW" and Indonesian "IN" are expected exactly as the table has them, not as the newer ISO
// codes.
TEST(LanguageUtilsTest, CodesFollowTheTable) {
    const std::pair<SystemLanguage, const char*> cases[] = {
        {SystemLanguage::Afrikaans, "AF"},         {SystemLanguage::Belarusian, "BY"},
        {SystemLanguage::Chinese, "ZH"},           {SystemLanguage::Hebrew, "IW"},
        {SystemLanguage::Hungarian, "EN"},         {SystemLanguage::Indonesian, "IN"},
        {SystemLanguage::Norwegian, "NO"},         {SystemLanguage::SerboCroatian, "SH"},
        {SystemLanguage::Ukrainian, "UK"},         {SystemLanguage::Vietnamese, "VI"},
        {SystemLanguage::ChineseSimplified, "EN"}, {SystemLanguage::ChineseTraditional, "EN"},
        {SystemLanguage::Unknown, "EN"},
    };
    for (const auto& [language, code] : cases) {
        EXPECT_EQ(LanguageUtils::Get2LetterISOCodeFromSystemLanguage(language), code) << static_cast<int>(language);
    }
    // The numeric values are pinned too: an enumerator inserted ahead of one of these would shift
    // it and fail here.
    EXPECT_EQ(static_cast<int>(SystemLanguage::Hungarian), 18);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Vietnamese), 39);
    EXPECT_EQ(static_cast<int>(SystemLanguage::Unknown), 42);
}

// For Chinese the region or script decides: "zh_CN" is simplified, "zh_TW" and "zh-Hant-HK" are
// traditional, and a bare "zh" stays plain Chinese. Both "_" and "-" separate the parts, and
// endings such as ".UTF-8" or "@latin" do not hinder the match.
TEST(LanguageUtilsTest, TheLocaleNamesTheLanguage) {
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"de_DE.UTF-8", SystemLanguage::German},
        {"zh", SystemLanguage::Chinese},
        {"zh_CN.UTF-8", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant-HK", SystemLanguage::ChineseTraditional},
        {"pt-BR", SystemLanguage::Portuguese},
        {"nb_NO", SystemLanguage::Norwegian},
        {"he_IL", SystemLanguage::Hebrew},
        {"sr_RS@latin", SystemLanguage::SerboCroatian},
        {"xx_YY", SystemLanguage::Unknown},
    };
    for (const auto& [locale, language] : cases)
        EXPECT_EQ(engine::SystemLanguageFromLocale(locale), language) << locale;

    const char* saved = std::getenv("LANGUAGE");
    // Copied before the first setenv, which may invalidate the pointer getenv returned; afterwards
    // that pointer is only tested for null.
    const std::string keep = saved ? saved : "";
    ::setenv("LANGUAGE", "hu_HU:en", 1);
    // LANGUAGE is a colon-separated list in order of preference, so the first entry, "hu_HU",
    // wins.
    EXPECT_EQ(engine::GetSystemLanguage(), SystemLanguage::Hungarian);
    // This "EN" comes from the code table's entry for Hungarian, not from the "en" that stands
    // second in the list.
    EXPECT_EQ(DeviceFacts::Language(), "EN");
    ::setenv("LANGUAGE", "fr_FR", 1);
    // The variable is read again on each call; a language cached from the call above would still
    // give "EN".
    EXPECT_EQ(DeviceFacts::Language(), "FR");
    // A variable that was unset is removed again rather than left behind as an empty one.
    if (saved)
        ::setenv("LANGUAGE", keep.c_str(), 1);
    else
        ::unsetenv("LANGUAGE");
}

TEST(IphoneXScreenUtilsTest, NotchModelsBySubstring) {
    EXPECT_TRUE(IphoneXScreenUtils::IsIphoneXScreen("iPhone12,1"));
    EXPECT_TRUE(IphoneXScreenUtils::IsIphoneXScreen("Apple iPhone10,3 (A1865)"));
    EXPECT_FALSE(IphoneXScreenUtils::IsIphoneXScreen("iPhone13,5"));
    EXPECT_FALSE(IphoneXScreenUtils::IsIphoneXScreen("iPhone9,1"));
    // Pins the length of the list, so adding or dropping a model has to be done here as well.
    EXPECT_EQ(IphoneXScreenUtils::NotchModels().size(), 12u);
    EXPECT_FALSE(IphoneXScreenUtils::IsIphoneXScreen());  // a desktop
}

// Parts compare as numbers, not as text: "1.10" is above "1.9" because 10 > 9. When one version is
// a prefix of the other, the longer one is greater even if the extra part is zero, so "1.2" is
// below "1.2.0".
TEST(VersionUtilsTest, OrdersDottedVersions) {
    struct Case {
        const char *a, *b;
        int expected;
    };
    const Case cases[] = {
        {"1.10", "1.9", 1},   {"2.0", "10.0", -1}, {"1.0.1", "1.0.1", 0},  {"1.2.3", "1.2", 1},
        {"1.2", "1.2.0", -1}, {"1.3", "1.2.9", 1}, {"0.9.99", "0.10", -1}, {"7", "7", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VersionUtils::CompareVersions(c.a, c.b), c.expected) << c.a << " vs " << c.b;
        // Swapping the arguments must flip the sign, which covers both directions with one table
        // row.
        EXPECT_EQ(VersionUtils::CompareVersions(c.b, c.a), -c.expected) << c.b << " vs " << c.a;
    }
    // A letter, an empty part between dots and an empty string are format errors. 99999999999
    // consists of digits but is too large for a part, so it is reported as an overflow instead.
    EXPECT_THROW(VersionUtils::CompareVersions("1.x", "1.0"), engine::FormatException);
    EXPECT_THROW(VersionUtils::CompareVersions("1..2", "1.0"), engine::FormatException);
    EXPECT_THROW(VersionUtils::CompareVersions("", "1.0"), engine::FormatException);
    EXPECT_THROW(VersionUtils::CompareVersions("1.99999999999", "1.0"), engine::OverflowException);
}

// Truncation matters west of Greenwich: -3:30 gives -3, where rounding down would give -4. The
// EST5EDT row has daylight saving rules and must give -5 in summer as well as in winter.
TEST(DeviceFactsTest, TimeZoneIsTheStandardOffsetTruncatedTowardZero) {
    const char* saved = std::getenv("TZ");
    const std::string keep = saved ? saved : "";
    // POSIX TZ offsets are west-positive: "<+0530>-5:30" is five and a half hours east.
    const std::pair<const char*, int> cases[] = {
        {"<+0530>-5:30", 5}, {"<-0330>3:30", -3}, {"<-0930>9:30", -9}, {"UTC0", 0}, {"EST5EDT,M3.2.0,M11.1.0", -5},
        {"<+0545>-5:45", 5},
    };
    for (const auto& [tz, hours] : cases) {
        ::setenv("TZ", tz, 1);
        // Nothing here calls tzset after changing TZ, so TimeZone itself has to pick up the new
        // value.
        EXPECT_EQ(DeviceFacts::TimeZone(), hours) << tz;
    }
    if (saved)
        ::setenv("TZ", keep.c_str(), 1);
    else
        ::unsetenv("TZ");
    // The C library keeps the zone it last parsed, so it must be told to read the restored TZ.
    tzset();
}

TEST(DeviceFactsTest, FactsOfThisDesktop) {
    EXPECT_EQ(DeviceFacts::Platform(), "Android");
    EXPECT_EQ(DeviceFacts::MCCMNC(), "");
    EXPECT_EQ(DeviceFacts::Carrier(), "");
    EXPECT_EQ(DeviceFacts::Country(), "CN");
    // These facts differ from one machine to the next, so they are only required to be present.
    EXPECT_FALSE(DeviceFacts::AppPkg().empty());
    EXPECT_FALSE(DeviceFacts::AppVersion().empty());
    EXPECT_FALSE(DeviceFacts::OsVersion().empty());
    EXPECT_FALSE(DeviceFacts::DeviceModel().empty());
    EXPECT_FALSE(DeviceFacts::DeviceName().empty());
}

TEST(AttributionIdsTest, GeneratedOnceAndKept) {
    // A data folder not made yet: the ids make it.
    const testsupport::TempFolder parent("crew-ids");
    const auto folder = parent / "data";
    const auto first = AttributionIds::LoadOrCreate(folder);
    EXPECT_EQ(first.first.size(), 36u);
    EXPECT_NE(first.first, first.second);
    // The second call must return the stored pair instead of generating another.
    EXPECT_EQ(AttributionIds::LoadOrCreate(folder), first);
    // The temporary stream closes at the end of this statement, so the broken text is on disk
    // before the next load reads it.
    std::ofstream(folder / AttributionIds::FILE_NAME, std::ios::trunc) << "{broken";
    engine::Log::SetStderrEnabled(false);
    const auto fresh = AttributionIds::LoadOrCreate(folder);
    engine::Log::SetStderrEnabled(true);
    EXPECT_NE(fresh.first, first.first);
    // The replacement pair has been written over the broken file; otherwise this call would
    // generate a third one.
    EXPECT_EQ(AttributionIds::LoadOrCreate(folder), fresh);
    // The facts read the ids kept in the data folder.
    engine::Application::SetPersistentDataPath(folder.string());
    EXPECT_EQ(DeviceFacts::IDFV(), fresh.first);
    EXPECT_EQ(DeviceFacts::AndroidID(), fresh.first);
    EXPECT_EQ(DeviceFacts::IDFA(), fresh.second);
    engine::Application::SetPersistentDataPath("");
}

namespace {
// Answers in lower case, so upper-case results prove the helper's own conversion. "de" is given
// only for getLocaleCountry called with the activity, and every other string call gets "fr". A
// shakeTime of -1 means openShake has not arrived with a value.
struct FakeBridge : engine::AndroidBridge {
    std::string lastShare;
    int shakeTime = -1;
    std::string CallString(const std::string& method, bool withActivity) override {
        return method == "getLocaleCountry" && withActivity ? "de" : "fr";
    }
    int CallInt(const std::string&) override { return 8; }
    bool CallBool(const std::string&) override { return true; }
    void CallVoid(const std::string& method, const int* value, bool) override {
        if (method == "openShake" && value) shakeTime = *value;
    }
    void Share(const std::string& text, const std::string& subject) override { lastShare = subject + ":" + text; }
};
}  // namespace

// The first half must run with no bridge installed, since it checks the fallback values.
TEST(AndroidToolHelperTest, FallbacksWithoutABridgeAndUpperCaseWithOne) {
    EXPECT_EQ(AndroidToolHelper::GetCountry(), "CN");
    EXPECT_EQ(AndroidToolHelper::GetNetworkCountry(), "CN");
    EXPECT_EQ(AndroidToolHelper::GetSimCountry(), "CN");
    EXPECT_EQ(AndroidToolHelper::GetTimezone(), 0);
    EXPECT_FALSE(AndroidToolHelper::IsEmulator());
    // Without a bridge these two calls only have to return without failing.
    AndroidToolHelper::OpenShake(3);
    AndroidToolHelper::CloseShake();

    std::vector<std::string> lines;
    engine::Log::SetStderrEnabled(false);
    const int token = engine::Log::Subscribe([&](const engine::LogMessage& m) { lines.push_back(m.text); });
    // With no bridge to share through, the text goes to the clipboard and a single log message is
    // written.
    AndroidToolHelper::Share("Join my crew!", "Street Crew");
    // The subscriber holds a reference to the local vector, so it must not outlive this test.
    engine::Log::Unsubscribe(token);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(engine::Clipboard::GetText(), "Join my crew!");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("Share", 0), 0u);

    auto bridge = std::make_unique<FakeBridge>();
    // Ownership moves to Install below, so this raw pointer is the test's only way to the fake,
    // and it must not be used once the bridge is replaced.
    auto* fake = bridge.get();
    engine::AndroidBridge::Install(std::move(bridge));
    EXPECT_EQ(AndroidToolHelper::GetCountry(), "DE");
    EXPECT_EQ(AndroidToolHelper::GetSimCountry(), "FR");
    EXPECT_EQ(AndroidToolHelper::GetTimezone(), 8);
    EXPECT_TRUE(AndroidToolHelper::IsEmulator());
    AndroidToolHelper::OpenShake(3);
    EXPECT_EQ(fake->shakeTime, 3);
    AndroidToolHelper::Share("text", "subject");
    // The fake joins subject and text in a fixed order, so swapped arguments would show.
    EXPECT_EQ(fake->lastShare, "subject:text");
    engine::AndroidBridge::Install(nullptr);
}
