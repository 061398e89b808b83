#include "game/platform/LanguageUtils.h"

#include <array>

namespace Modules::Utilities {

std::string LanguageUtils::Get2LetterISOCodeFromSystemLanguage() {
    return Get2LetterISOCodeFromSystemLanguage(engine::GetSystemLanguage());
}

std::string LanguageUtils::Get2LetterISOCodeFromSystemLanguage(engine::SystemLanguage language) {
    // In the engine's order, Afrikaans 0 to Vietnamese 39. The backend expects Hungarian as
    // "EN", Belarusian as "BY", Hebrew as "IW" and Indonesian as "IN".
    static constexpr std::array<const char*, 40> codes = {
        "AF", "AR", "EU", "BY", "BG", "CA", "ZH", "CS", "DA", "NL", "EN", "ET", "FO", "FI",
        "FR", "DE", "EL", "IW", "EN", "IS", "IN", "IT", "JA", "KO", "LV", "LT", "NO", "PL",
        "PT", "RO", "RU", "SH", "SK", "SL", "ES", "SV", "TH", "TR", "UK", "VI",
    };
    const int index = static_cast<int>(language);
    return index >= 0 && index < static_cast<int>(codes.size()) ? codes[static_cast<std::size_t>(index)] : "EN";
}

}  // namespace Modules::Utilities
