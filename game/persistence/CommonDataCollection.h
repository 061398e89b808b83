#pragma once
// The player's loose saved values (level, currencies, switches, time stamps, identifiers) as
// typed static accessors over the plain loose-value collection, stored under
// "BaseJsonCollection`1". Setters of most values save at once; the switches and counters marked
// "deferred" only reach storage with the next save of the collection (another setter that
// saves, or the 10-second rule). Also offers device and app facts, computed on every read.
#include <cstdint>
#include <optional>
#include <string>

#include "game/core/Singleton.h"
#include "game/numbers/BigNumber.h"
#include "game/persistence/BaseJsonCollection.h"
#include "game/persistence/CommonDataKey.h"
#include "game/persistence/Storage.h"

namespace Data::DBCollection {

class CommonDataCollection : public Modules::Patterns::Singleton<
                                 Modules::Database::BaseJsonCollection<Modules::Database::Storage::PLAYER_PREFS>> {
public:
    using Collection = Modules::Database::BaseJsonCollection<Modules::Database::Storage::PLAYER_PREFS>;
    // The backing collection, created and loaded on first use.
    static Collection& Data() { return Instance(); }

    static std::optional<std::string> InstallVersion();
    static void SetInstallVersion(const std::optional<std::string>& value);
    static std::optional<std::string> SessionToken();
    static void SetSessionToken(const std::optional<std::string>& value);
    static bool IsNewUser();
    static void SetIsNewUser(bool value);
    static int64_t LastServerTimestampMS();
    static void SetLastServerTimestampMS(int64_t value);
    static int64_t OfflineTimestamp();
    static void SetOfflineTimestamp(int64_t value);
    static int64_t OfflineAwaySeconds();
    static void SetOfflineAwaySeconds(int64_t value);
    // The bar's accrual toward its next pile, in milliseconds (deferred), and the pile that waits
    // to be picked up (none: no pile; saved at once).
    static int64_t BarAccruedMilliseconds();
    static void SetBarAccruedMilliseconds(int64_t value);
    static std::optional<Modules::Patterns::BigNumber> BarPile();
    static void SetBarPile(const std::optional<Modules::Patterns::BigNumber>& value);
    static int64_t DailyBoosterTimestamp();
    static void SetDailyBoosterTimestamp(int64_t value);
    static int32_t GuideStep();
    static void SetGuideStep(int32_t value);
    static int32_t GameLv();
    static void SetGameLv(int32_t value);
    static int32_t GameUnlockLv();
    static void SetGameUnlockLv(int32_t value);
    static int32_t GameChapter();
    static void SetGameChapter(int32_t value);
    static int32_t PlayerLv();
    static void SetPlayerLv(int32_t value);
    static int64_t PlayerExp();
    static void SetPlayerExp(int64_t value);
    static Modules::Patterns::BigNumber Coins();
    static void SetCoins(const Modules::Patterns::BigNumber& value);
    static int32_t Gems();
    static void SetGems(int32_t value);
    static int32_t Keys();
    static void SetKeys(int32_t value);
    static int32_t TaskLine1();
    static void SetTaskLine1(int32_t value);
    static int32_t TaskLine2();
    static void SetTaskLine2(int32_t value);
    static int32_t MysteryBoxProgress();
    static void SetMysteryBoxProgress(int32_t value);
    static int32_t FreeCoinsCount();
    static void SetFreeCoinsCount(int32_t value);
    static int64_t FreeCoinsTimestamp();
    static void SetFreeCoinsTimestamp(int64_t value);
    static int32_t FreeGemsCount();
    static void SetFreeGemsCount(int32_t value);
    static int64_t FreeGemsTimestamp();
    static void SetFreeGemsTimestamp(int64_t value);
    static bool NoAds();
    static void SetNoAds(bool value);
    static bool Subscription();
    static void SetSubscription(bool value);
    static bool DailyBooster();
    static void SetDailyBooster(bool value);
    static int32_t DailyCheckCount();
    static void SetDailyCheckCount(int32_t value);
    static int64_t DailyCheckTimestamp();
    static void SetDailyCheckTimestamp(int64_t value);
    static bool MusicOn();
    static void SetMusicOn(bool value);  // deferred
    static bool SoundOn();
    static void SetSoundOn(bool value);  // deferred
    static bool VibrationOn();
    static void SetVibrationOn(bool value);  // deferred
    static int32_t MusicClip();
    static void SetMusicClip(int32_t value);  // deferred
    static int32_t WatchVideoCount();
    static void SetWatchVideoCount(int32_t value);  // deferred
    static int32_t WatchInterCount();
    static void SetWatchInterCount(int32_t value);  // deferred
    static std::string GAID();
    static void SetGAID(const std::string& value);
    static std::optional<std::string> UserId();
    static void SetUserId(const std::optional<std::string>& value);
    static std::optional<std::string> UserRId();
    static void SetUserRId(const std::optional<std::string>& value);
    static std::string NetworkCountry();
    static void SetNetworkCountry(const std::string& value);  // deferred

    // Device and app facts: computed on every read, never stored. The attribution SDK, the
    // network configuration and the platform layer provide the final values; until they do
    // these are the desktop answers.
    static std::string AppPkg();
    static std::string AppId();
    static std::string AppVersion();
    static std::string IDFA();
    static std::string IDFV();
    static std::string AndroidID();
    static std::string Country();
    static std::string Platform();
    static std::string Language();
    // The local standard offset from UTC in whole hours, truncated toward zero.
    static int32_t TimeZone();
    static std::string MCCMNC();
    static std::string Carrier();
    static std::string OsVersion();
    static std::string DeviceModel();
    static std::string DeviceName();
};

}  // namespace Data::DBCollection
