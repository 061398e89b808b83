/*
 * Holds the texts under which the player's loose values are stored, plus a list of them all. The
 * accessors of CommonDataCollection pass these constants to the collection for both reading and
 * writing, so a getter and its setter meet on the same entry. The texts are therefore part of the
 * save format: changing one makes existing saves keep their value under the old text, where the
 * accessor no longer looks.
 */
#pragma once
// The entry names of the common player data; each equals its field name.
#include <array>
#include <string_view>

namespace Data::DBCollection {

// A holder for constants with no instance state. The members are constexpr, which makes them
// inline, so the header needs no source file to define them, and the views point at literals that
// live as long as the program.
class CommonDataKey {
public:
    static constexpr std::string_view InstallVersion = "InstallVersion";
    static constexpr std::string_view SessionToken = "SessionToken";
    static constexpr std::string_view IsNewUser = "IsNewUser";
    static constexpr std::string_view LastServerTimestampMS = "LastServerTimestampMS";
    static constexpr std::string_view OfflineTimestamp = "OfflineTimestamp";
    static constexpr std::string_view DailyBoosterTimestamp = "DailyBoosterTimestamp";
    static constexpr std::string_view GuideStep = "GuideStep";
    static constexpr std::string_view GameLv = "GameLv";
    static constexpr std::string_view GameUnlockLv = "GameUnlockLv";
    static constexpr std::string_view GameChapter = "GameChapter";
    static constexpr std::string_view PlayerLv = "PlayerLv";
    static constexpr std::string_view PlayerExp = "PlayerExp";
    // The entry holds text and not a number: mantissa and group count joined by "#", or the short
    // form in older saves.
    static constexpr std::string_view Coins = "Coins";
    static constexpr std::string_view Gems = "Gems";
    static constexpr std::string_view Keys = "Keys";
    static constexpr std::string_view TaskLine1 = "TaskLine1";
    static constexpr std::string_view TaskLine2 = "TaskLine2";
    static constexpr std::string_view MysteryBoxProgress = "MysteryBoxProgress";
    static constexpr std::string_view FreeCoinsCount = "FreeCoinsCount";
    static constexpr std::string_view FreeCoinsTimestamp = "FreeCoinsTimestamp";
    static constexpr std::string_view FreeGemsCount = "FreeGemsCount";
    static constexpr std::string_view FreeGemsTimestamp = "FreeGemsTimestamp";
    static constexpr std::string_view NoAds = "NoAds";
    static constexpr std::string_view Subscription = "Subscription";
    static constexpr std::string_view DailyBooster = "DailyBooster";
    static constexpr std::string_view DailyCheckCount = "DailyCheckCount";
    static constexpr std::string_view DailyCheckTimestamp = "DailyCheckTimestamp";
    // This key and the ones down to WatchInterCount are written without an immediate save, as is
    // NetworkCountry.
    static constexpr std::string_view MusicOn = "MusicOn";
    static constexpr std::string_view SoundOn = "SoundOn";
    static constexpr std::string_view VibrationOn = "VibrationOn";
    static constexpr std::string_view MusicClip = "MusicClip";
    static constexpr std::string_view WatchVideoCount = "WatchVideoCount";
    static constexpr std::string_view WatchInterCount = "WatchInterCount";
    static constexpr std::string_view GAID = "GAID";
    static constexpr std::string_view UserId = "UserId";
    static constexpr std::string_view UserRId = "UserRId";
    // Only the network's country has an entry; the device's own country is asked from the platform
    // layer and has no key.
    static constexpr std::string_view NetworkCountry = "NetworkCountry";
    // The absence an earnings-while-away offer pays for, until it is collected.
    static constexpr std::string_view OfflineAwaySeconds = "OfflineAwaySeconds";
    // The bar's accrual toward its next pile and the pile waiting to be picked up.
    static constexpr std::string_view BarAccruedMilliseconds = "BarAccruedMilliseconds";
    // Holds the same text form as Coins, or an empty optional when no pile waits. A key added
    // after this one must also be appended to the list below and its size raised from 40 to 41: an
    // extra name without the larger size doesn't compile, while a larger size without the name
    // leaves an empty view at the end.
    static constexpr std::string_view BarPile = "BarPile";

    // Every key, in declaration order.
    static constexpr std::array<std::string_view, 40> All{
        InstallVersion,
        SessionToken,
        IsNewUser,
        LastServerTimestampMS,
        OfflineTimestamp,
        DailyBoosterTimestamp,
        GuideStep,
        GameLv,
        GameUnlockLv,
        GameChapter,
        PlayerLv,
        PlayerExp,
        Coins,
        Gems,
        Keys,
        TaskLine1,
        TaskLine2,
        MysteryBoxProgress,
        FreeCoinsCount,
        FreeCoinsTimestamp,
        FreeGemsCount,
        FreeGemsTimestamp,
        NoAds,
        Subscription,
        DailyBooster,
        DailyCheckCount,
        DailyCheckTimestamp,
        MusicOn,
        SoundOn,
        VibrationOn,
        MusicClip,
        WatchVideoCount,
        WatchInterCount,
        GAID,
        UserId,
        UserRId,
        NetworkCountry,
        OfflineAwaySeconds,
        BarAccruedMilliseconds,
        BarPile,
    };
};

}  // namespace Data::DBCollection
