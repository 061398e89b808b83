/*
 * Turns each typed accessor of the player's saved values into one read or one write on the shared
 * loose-value collection. A getter hands its key and its own fallback to Read; a setter hands key,
 * value and a save flag to Write, which saves at once or leaves the value for a later save. The
 * coin total and the bar's pile are stored as text: ExactText builds it, FromStoredText takes it
 * apart, and malformed text surfaces as an exception from Coins or BarPile. The device getters at
 * the end bypass the collection and forward to the platform layer.
 */
#include "game/persistence/CommonDataCollection.h"

#include <charconv>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Exceptions.h"
#include "game/platform/DeviceFacts.h"

namespace Data::DBCollection {

namespace {

// V must be named by the caller and must match what the setter of the same key writes, because
// nothing here compares the two: PlayerExp is written as int64_t and so is read with
// Read<int64_t>. No range check is made on the result.
template <class V>
V Read(std::string_view key, const V& fallback) {
    return CommonDataCollection::Data().GetValue<V>(std::string(key), fallback);
}

// V is deduced from the argument, so the parameter type of a setter decides the type that is
// stored. Changing such a parameter, say from int32_t to int64_t, means changing the matching Read
// as well.
template <class V>
void Write(std::string_view key, const V& value, bool saveNow) {
    // The reference matters: with plain auto the value would be set on a copy of the collection.
    auto& data = CommonDataCollection::Data();
    data.SetValue(std::string(key), value);
    // The value is set first so that this save includes it. Two saving setters in a row make two
    // separate saves, so an interruption between them can keep the first change without the
    // second.
    if (saveNow) data.Save();
}

// The coin total's stored text: the exact mantissa (its digits and decimal count as held, "."
// before the decimals whatever the locale) and the group count, joined by "#": "123.456789#2" is 123.456789 x 1000^2. The
// short text form ("123.4M") loses digits, so it is only read, from saves written before.
std::string ExactText(const Modules::Patterns::BigNumber& value) {
    nlohmann::json record;
    // The mantissa comes out as two fields, an integer written as text and the number of its
    // decimals. Taking them as they are avoids a trip through floating point, which would round
    // long mantissas.
    value.Number().GetObjectData(&record);
    std::string digits = record["BigIntValue"].get<std::string>();
    const int count = record["DecimalCount"].get<int>();
    // The sign is set aside while zeros and the point are inserted, since both positions are
    // counted on bare digits. With the sign left in, "-5" with three decimals would be padded in
    // front of the minus.
    const bool negative = !digits.empty() && digits[0] == '-';
    if (negative) digits.erase(0, 1);
    if (count > 0) {
        // Pads until at least one digit stands before the point. "5" with three decimals gets 3 +
        // 1 - 1 = 3 zeros and becomes "0005"; "123" with three decimals gets one and becomes
        // "0123".
        if (static_cast<int>(digits.size()) <= count) digits.insert(0, static_cast<std::size_t>(count + 1) - digits.size(), '0');
        // The point goes in count places from the right: "0005" with count 3 is split at index 1,
        // giving "0.005".
        digits.insert(digits.size() - static_cast<std::size_t>(count), ".");
    }
    return (negative ? "-" : "") + digits + "#" + std::to_string(value.Digits());
}

// Reverses ExactText and also accepts the older short form. "123.456789#2" splits into mantissa
// "123.456789" and groups "2"; dropping the point leaves "123456789" with six decimals, and the
// number is rebuilt from those parts without rounding. Text with a "#" that doesn't fit this shape
// throws engine::FormatException.
Modules::Patterns::BigNumber FromStoredText(const std::string& text) {
    const std::size_t hash = text.find('#');
    // The "#" alone tells the two forms apart, so ExactText must keep writing it even when the
    // group count is 0.
    if (hash == std::string::npos) return Modules::Patterns::BigNumber::Parse(text);
    auto fail = [&] { throw engine::FormatException("The saved coin total \"" + text + "\" is not a number"); };
    std::string mantissa = text.substr(0, hash);
    const std::string groups = text.substr(hash + 1);
    int32_t digits = 0;
    const auto [end, ec] = std::from_chars(groups.data(), groups.data() + groups.size(), digits);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer is compared too: "2x" and "2#3" are refused here. A count beyond int32_t is reported
    // through ec.
    if (groups.empty() || ec != std::errc{} || end != groups.data() + groups.size()) fail();
    int count = 0;
    if (const std::size_t dot = mantissa.find('.'); dot != std::string::npos) {
        // Counts the characters after the point before it is erased: for "123.456789" that is 10 -
        // 3 - 1 = 6. Without a point the count stays 0 and the mantissa is a whole number.
        count = static_cast<int>(mantissa.size() - dot - 1);
        mantissa.erase(dot, 1);
    }
    const std::size_t first = !mantissa.empty() && mantissa[0] == '-' ? 1 : 0;
    // Refuses an empty mantissa, a lone "-", and anything but digits after the sign. Only the
    // first point was erased, so "1.2.3" still holds one and fails as well.
    if (mantissa.size() == first || mantissa.find_first_not_of("0123456789", first) != std::string::npos) fail();
    // The field names and types must stay those that ExactText reads from GetObjectData: the
    // integer as text, the decimal count as int.
    const nlohmann::json record = {{"BigIntValue", mantissa}, {"DecimalCount", count}};
    return Modules::Patterns::BigNumber(Modules::Patterns::BigDecimal::FromSerializationInfo(&record), digits);
}

}  // namespace

std::optional<std::string> CommonDataCollection::InstallVersion() {
    return Read<std::optional<std::string>>(CommonDataKey::InstallVersion, std::optional<std::string>(std::nullopt));
}
void CommonDataCollection::SetInstallVersion(const std::optional<std::string>& value) {
    Write(CommonDataKey::InstallVersion, value, true);
}

std::optional<std::string> CommonDataCollection::SessionToken() {
    return Read<std::optional<std::string>>(CommonDataKey::SessionToken, std::optional<std::string>(std::nullopt));
}
void CommonDataCollection::SetSessionToken(const std::optional<std::string>& value) {
    Write(CommonDataKey::SessionToken, value, true);
}

// The fallback is true, so a player counts as new until false is written.
bool CommonDataCollection::IsNewUser() { return Read<bool>(CommonDataKey::IsNewUser, bool(true)); }
void CommonDataCollection::SetIsNewUser(bool value) { Write(CommonDataKey::IsNewUser, value, true); }

int64_t CommonDataCollection::LastServerTimestampMS() {
    return Read<int64_t>(CommonDataKey::LastServerTimestampMS, int64_t(0));
}
void CommonDataCollection::SetLastServerTimestampMS(int64_t value) {
    Write(CommonDataKey::LastServerTimestampMS, value, true);
}

// This time stamp and the away seconds below are independent entries with a save each; setting one
// leaves the other as it was.
int64_t CommonDataCollection::OfflineTimestamp() { return Read<int64_t>(CommonDataKey::OfflineTimestamp, int64_t(0)); }
void CommonDataCollection::SetOfflineTimestamp(int64_t value) { Write(CommonDataKey::OfflineTimestamp, value, true); }
int64_t CommonDataCollection::OfflineAwaySeconds() {
    return Read<int64_t>(CommonDataKey::OfflineAwaySeconds, int64_t(0));
}
void CommonDataCollection::SetOfflineAwaySeconds(int64_t value) {
    Write(CommonDataKey::OfflineAwaySeconds, value, true);
}
int64_t CommonDataCollection::BarAccruedMilliseconds() {
    return Read<int64_t>(CommonDataKey::BarAccruedMilliseconds, int64_t(0));
}
// Doesn't save by itself. Called before SetBarPile, the new accrual goes out with the pile's save;
// called after it, the accrual waits for a later one.
void CommonDataCollection::SetBarAccruedMilliseconds(int64_t value) {
    Write(CommonDataKey::BarAccruedMilliseconds, value, false);
}
// None and a pile of zero are different results: only a missing text gives none, while a stored
// "0#0" comes back as a number.
std::optional<Modules::Patterns::BigNumber> CommonDataCollection::BarPile() {
    const auto text = Read<std::optional<std::string>>(CommonDataKey::BarPile, std::optional<std::string>(std::nullopt));
    if (!text) return std::nullopt;
    return FromStoredText(*text);
}
void CommonDataCollection::SetBarPile(const std::optional<Modules::Patterns::BigNumber>& value) {
    // Both branches yield an optional text, the type BarPile reads. Passing none overwrites the
    // previous pile with an empty optional.
    Write(CommonDataKey::BarPile, value ? std::optional<std::string>(ExactText(*value)) : std::nullopt, true);
}

int64_t CommonDataCollection::DailyBoosterTimestamp() {
    return Read<int64_t>(CommonDataKey::DailyBoosterTimestamp, int64_t(0));
}
void CommonDataCollection::SetDailyBoosterTimestamp(int64_t value) {
    Write(CommonDataKey::DailyBoosterTimestamp, value, true);
}

int32_t CommonDataCollection::GuideStep() { return Read<int32_t>(CommonDataKey::GuideStep, int32_t(0)); }
void CommonDataCollection::SetGuideStep(int32_t value) { Write(CommonDataKey::GuideStep, value, true); }

// Levels and the chapter fall back to 1 instead of 0, so callers see the first level when nothing
// has been stored.
int32_t CommonDataCollection::GameLv() { return Read<int32_t>(CommonDataKey::GameLv, int32_t(1)); }
void CommonDataCollection::SetGameLv(int32_t value) { Write(CommonDataKey::GameLv, value, true); }

int32_t CommonDataCollection::GameUnlockLv() { return Read<int32_t>(CommonDataKey::GameUnlockLv, int32_t(1)); }
void CommonDataCollection::SetGameUnlockLv(int32_t value) { Write(CommonDataKey::GameUnlockLv, value, true); }

int32_t CommonDataCollection::GameChapter() { return Read<int32_t>(CommonDataKey::GameChapter, int32_t(1)); }
void CommonDataCollection::SetGameChapter(int32_t value) { Write(CommonDataKey::GameChapter, value, true); }

int32_t CommonDataCollection::PlayerLv() { return Read<int32_t>(CommonDataKey::PlayerLv, int32_t(1)); }
void CommonDataCollection::SetPlayerLv(int32_t value) { Write(CommonDataKey::PlayerLv, value, true); }

int64_t CommonDataCollection::PlayerExp() { return Read<int64_t>(CommonDataKey::PlayerExp, int64_t(0)); }
void CommonDataCollection::SetPlayerExp(int64_t value) { Write(CommonDataKey::PlayerExp, value, true); }

Modules::Patterns::BigNumber CommonDataCollection::Coins() {
    // The fallback "0" has no "#", so it takes the Parse branch of FromStoredText.
    return FromStoredText(Read<std::string>(CommonDataKey::Coins, "0"));
}
void CommonDataCollection::SetCoins(const Modules::Patterns::BigNumber& value) {
    Write(CommonDataKey::Coins, ExactText(value), true);
}

int32_t CommonDataCollection::Gems() { return Read<int32_t>(CommonDataKey::Gems, int32_t(0)); }
// Takes the new total, not a change: to add 5 to 20 gems the caller passes 25. The value is stored
// as given, with no lower or upper limit applied here.
void CommonDataCollection::SetGems(int32_t value) { Write(CommonDataKey::Gems, value, true); }

int32_t CommonDataCollection::Keys() { return Read<int32_t>(CommonDataKey::Keys, int32_t(0)); }
void CommonDataCollection::SetKeys(int32_t value) { Write(CommonDataKey::Keys, value, true); }

// The two task lines have fallbacks of their own, 10001 here and 20001 below, so a 0 from either
// getter is not their starting value.
int32_t CommonDataCollection::TaskLine1() { return Read<int32_t>(CommonDataKey::TaskLine1, int32_t(10001)); }
void CommonDataCollection::SetTaskLine1(int32_t value) { Write(CommonDataKey::TaskLine1, value, true); }

int32_t CommonDataCollection::TaskLine2() { return Read<int32_t>(CommonDataKey::TaskLine2, int32_t(20001)); }
void CommonDataCollection::SetTaskLine2(int32_t value) { Write(CommonDataKey::TaskLine2, value, true); }

int32_t CommonDataCollection::MysteryBoxProgress() {
    return Read<int32_t>(CommonDataKey::MysteryBoxProgress, int32_t(0));
}
void CommonDataCollection::SetMysteryBoxProgress(int32_t value) {
    Write(CommonDataKey::MysteryBoxProgress, value, true);
}

// The count and its time stamp are separate entries. A caller that resets both makes two saves, so
// the order of the calls decides which one survives an interruption in between.
int32_t CommonDataCollection::FreeCoinsCount() { return Read<int32_t>(CommonDataKey::FreeCoinsCount, int32_t(0)); }
void CommonDataCollection::SetFreeCoinsCount(int32_t value) { Write(CommonDataKey::FreeCoinsCount, value, true); }

int64_t CommonDataCollection::FreeCoinsTimestamp() {
    return Read<int64_t>(CommonDataKey::FreeCoinsTimestamp, int64_t(0));
}
void CommonDataCollection::SetFreeCoinsTimestamp(int64_t value) {
    Write(CommonDataKey::FreeCoinsTimestamp, value, true);
}

int32_t CommonDataCollection::FreeGemsCount() { return Read<int32_t>(CommonDataKey::FreeGemsCount, int32_t(0)); }
void CommonDataCollection::SetFreeGemsCount(int32_t value) { Write(CommonDataKey::FreeGemsCount, value, true); }

int64_t CommonDataCollection::FreeGemsTimestamp() {
    return Read<int64_t>(CommonDataKey::FreeGemsTimestamp, int64_t(0));
}
void CommonDataCollection::SetFreeGemsTimestamp(int64_t value) { Write(CommonDataKey::FreeGemsTimestamp, value, true); }

bool CommonDataCollection::NoAds() { return Read<bool>(CommonDataKey::NoAds, bool(false)); }
void CommonDataCollection::SetNoAds(bool value) { Write(CommonDataKey::NoAds, value, true); }

bool CommonDataCollection::Subscription() { return Read<bool>(CommonDataKey::Subscription, bool(false)); }
void CommonDataCollection::SetSubscription(bool value) { Write(CommonDataKey::Subscription, value, true); }

bool CommonDataCollection::DailyBooster() { return Read<bool>(CommonDataKey::DailyBooster, bool(false)); }
void CommonDataCollection::SetDailyBooster(bool value) { Write(CommonDataKey::DailyBooster, value, true); }

int32_t CommonDataCollection::DailyCheckCount() { return Read<int32_t>(CommonDataKey::DailyCheckCount, int32_t(0)); }
void CommonDataCollection::SetDailyCheckCount(int32_t value) { Write(CommonDataKey::DailyCheckCount, value, true); }

int64_t CommonDataCollection::DailyCheckTimestamp() {
    return Read<int64_t>(CommonDataKey::DailyCheckTimestamp, int64_t(0));
}
void CommonDataCollection::SetDailyCheckTimestamp(int64_t value) {
    Write(CommonDataKey::DailyCheckTimestamp, value, true);
}

// The three switches fall back to on.
bool CommonDataCollection::MusicOn() { return Read<bool>(CommonDataKey::MusicOn, bool(true)); }
void CommonDataCollection::SetMusicOn(bool value) { Write(CommonDataKey::MusicOn, value, false); }

bool CommonDataCollection::SoundOn() { return Read<bool>(CommonDataKey::SoundOn, bool(true)); }
void CommonDataCollection::SetSoundOn(bool value) { Write(CommonDataKey::SoundOn, value, false); }

bool CommonDataCollection::VibrationOn() { return Read<bool>(CommonDataKey::VibrationOn, bool(true)); }
void CommonDataCollection::SetVibrationOn(bool value) { Write(CommonDataKey::VibrationOn, value, false); }

int32_t CommonDataCollection::MusicClip() { return Read<int32_t>(CommonDataKey::MusicClip, int32_t(0)); }
void CommonDataCollection::SetMusicClip(int32_t value) { Write(CommonDataKey::MusicClip, value, false); }

int32_t CommonDataCollection::WatchVideoCount() { return Read<int32_t>(CommonDataKey::WatchVideoCount, int32_t(0)); }
void CommonDataCollection::SetWatchVideoCount(int32_t value) { Write(CommonDataKey::WatchVideoCount, value, false); }

int32_t CommonDataCollection::WatchInterCount() { return Read<int32_t>(CommonDataKey::WatchInterCount, int32_t(0)); }
void CommonDataCollection::SetWatchInterCount(int32_t value) { Write(CommonDataKey::WatchInterCount, value, false); }

std::string CommonDataCollection::GAID() { return Read<std::string>(CommonDataKey::GAID, std::string(std::string())); }
void CommonDataCollection::SetGAID(const std::string& value) { Write(CommonDataKey::GAID, value, true); }

std::optional<std::string> CommonDataCollection::UserId() {
    return Read<std::optional<std::string>>(CommonDataKey::UserId, std::optional<std::string>(std::nullopt));
}
// Passing none is the way to clear the id, and it is saved at once like a new one.
void CommonDataCollection::SetUserId(const std::optional<std::string>& value) {
    Write(CommonDataKey::UserId, value, true);
}

std::optional<std::string> CommonDataCollection::UserRId() {
    return Read<std::optional<std::string>>(CommonDataKey::UserRId, std::optional<std::string>(std::nullopt));
}
void CommonDataCollection::SetUserRId(const std::optional<std::string>& value) {
    Write(CommonDataKey::UserRId, value, true);
}

std::string CommonDataCollection::NetworkCountry() {
    return Read<std::string>(CommonDataKey::NetworkCountry, std::string(std::string()));
}
void CommonDataCollection::SetNetworkCountry(const std::string& value) {
    Write(CommonDataKey::NetworkCountry, value, false);
}

// Device and app facts come from the platform layer.
std::string CommonDataCollection::AppPkg() { return Modules::Utilities::DeviceFacts::AppPkg(); }
std::string CommonDataCollection::AppId() { return Modules::Utilities::DeviceFacts::AppId(); }
std::string CommonDataCollection::AppVersion() { return Modules::Utilities::DeviceFacts::AppVersion(); }
std::string CommonDataCollection::IDFA() { return Modules::Utilities::DeviceFacts::IDFA(); }
std::string CommonDataCollection::IDFV() { return Modules::Utilities::DeviceFacts::IDFV(); }
std::string CommonDataCollection::AndroidID() { return Modules::Utilities::DeviceFacts::AndroidID(); }
// Not the same source as NetworkCountry, which returns the stored entry; the two can differ.
std::string CommonDataCollection::Country() { return Modules::Utilities::DeviceFacts::Country(); }
std::string CommonDataCollection::Platform() { return Modules::Utilities::DeviceFacts::Platform(); }
std::string CommonDataCollection::Language() { return Modules::Utilities::DeviceFacts::Language(); }
int32_t CommonDataCollection::TimeZone() { return Modules::Utilities::DeviceFacts::TimeZone(); }
std::string CommonDataCollection::MCCMNC() { return Modules::Utilities::DeviceFacts::MCCMNC(); }
std::string CommonDataCollection::Carrier() { return Modules::Utilities::DeviceFacts::Carrier(); }
std::string CommonDataCollection::OsVersion() { return Modules::Utilities::DeviceFacts::OsVersion(); }
std::string CommonDataCollection::DeviceModel() { return Modules::Utilities::DeviceFacts::DeviceModel(); }
std::string CommonDataCollection::DeviceName() { return Modules::Utilities::DeviceFacts::DeviceName(); }

}  // namespace Data::DBCollection
