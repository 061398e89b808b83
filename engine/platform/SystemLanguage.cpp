/*
 * Maps a locale name to one of the engine's language values, and finds that name in the
 * environment. GetSystemLanguage tries four variables in order and hands the first entry of the
 * first usable one to SystemLanguageFromLocale. That function lowers the name, cuts the encoding
 * and modifier, splits language from region and looks the language up in a constant table. Chinese
 * is settled before the lookup, because its region or script picks the value.
 */
#include "engine/platform/SystemLanguage.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace engine {

SystemLanguage SystemLanguageFromLocale(const std::string& locale) {
    // Keys are lower case, so the lookup needs the lowered name. Several codes can share a value:
    // "iw" and "in" are the older codes for Hebrew and Indonesian.
    static const std::map<std::string, SystemLanguage> byCode = {
        {"af", SystemLanguage::Afrikaans},     {"ar", SystemLanguage::Arabic},
        {"eu", SystemLanguage::Basque},        {"be", SystemLanguage::Belarusian},
        {"bg", SystemLanguage::Bulgarian},     {"ca", SystemLanguage::Catalan},
        {"cs", SystemLanguage::Czech},         {"da", SystemLanguage::Danish},
        {"nl", SystemLanguage::Dutch},         {"en", SystemLanguage::English},
        {"et", SystemLanguage::Estonian},      {"fo", SystemLanguage::Faroese},
        {"fi", SystemLanguage::Finnish},       {"fr", SystemLanguage::French},
        {"de", SystemLanguage::German},        {"el", SystemLanguage::Greek},
        {"he", SystemLanguage::Hebrew},        {"iw", SystemLanguage::Hebrew},
        {"hu", SystemLanguage::Hungarian},     {"is", SystemLanguage::Icelandic},
        {"id", SystemLanguage::Indonesian},    {"in", SystemLanguage::Indonesian},
        {"it", SystemLanguage::Italian},       {"ja", SystemLanguage::Japanese},
        {"ko", SystemLanguage::Korean},        {"lv", SystemLanguage::Latvian},
        {"lt", SystemLanguage::Lithuanian},    {"no", SystemLanguage::Norwegian},
        {"nb", SystemLanguage::Norwegian},     {"nn", SystemLanguage::Norwegian},
        {"pl", SystemLanguage::Polish},        {"pt", SystemLanguage::Portuguese},
        {"ro", SystemLanguage::Romanian},      {"ru", SystemLanguage::Russian},
        {"sh", SystemLanguage::SerboCroatian}, {"sr", SystemLanguage::SerboCroatian},
        {"hr", SystemLanguage::SerboCroatian}, {"bs", SystemLanguage::SerboCroatian},
        {"sk", SystemLanguage::Slovak},        {"sl", SystemLanguage::Slovenian},
        {"es", SystemLanguage::Spanish},       {"sv", SystemLanguage::Swedish},
        {"th", SystemLanguage::Thai},          {"tr", SystemLanguage::Turkish},
        {"uk", SystemLanguage::Ukrainian},     {"vi", SystemLanguage::Vietnamese},
    };
    std::string lower(locale);
    // The unsigned char parameter matters: tolower is undefined for the negative values a plain
    // char can hold.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "zh_TW.UTF-8@x": language, then region or script up to the encoding or modifier.
    const auto end = lower.find_first_of(".@:");
    if (end != std::string::npos) lower.erase(end);
    const auto split = lower.find_first_of("_-");
    // With no separator split is npos and substr takes the whole text: "de" gives "de" and an
    // empty rest, "zh_tw" gives "zh" and "tw".
    const std::string language = lower.substr(0, split);
    const std::string rest = split == std::string::npos ? std::string() : lower.substr(split + 1);
    if (language == "zh") {
        if (rest.empty()) return SystemLanguage::Chinese;
        // The script is searched for anywhere, as a region may follow it ("hant-hk"); a region has
        // to be the whole rest, so "hans-hk" stays simplified.
        if (rest.find("hant") != std::string::npos || rest == "tw" || rest == "hk" || rest == "mo") {
            return SystemLanguage::ChineseTraditional;
        }
        return SystemLanguage::ChineseSimplified;
    }
    const auto it = byCode.find(language);
    return it == byCode.end() ? SystemLanguage::Unknown : it->second;
}

SystemLanguage GetSystemLanguage() {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text(value);
        // LANGUAGE may list several, "de:en"; the first one counts.
        text = text.substr(0, text.find(':'));
        if (text.empty()) continue;
        // Without this "C.UTF-8" would be looked up as "c" and come out Unknown.
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0) return SystemLanguage::English;
        // The first usable variable decides, even when its language is Unknown; later ones are not
        // tried.
        return SystemLanguageFromLocale(text);
    }
    return SystemLanguage::English;
}

}  // namespace engine
