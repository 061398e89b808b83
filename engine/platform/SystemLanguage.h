#pragma once
// The user's language, in the engine's fixed numbering, taken from the process locale.
#include <string>

namespace engine {

enum class SystemLanguage {
    Afrikaans = 0,
    Arabic,
    Basque,
    Belarusian,
    Bulgarian,
    Catalan,
    Chinese,
    Czech,
    Danish,
    Dutch,
    English,
    Estonian,
    Faroese,
    Finnish,
    French,
    German,
    Greek,
    Hebrew,
    Hungarian,
    Icelandic,
    Indonesian,
    Italian,
    Japanese,
    Korean,
    Latvian,
    Lithuanian,
    Norwegian,
    Polish,
    Portuguese,
    Romanian,
    Russian,
    SerboCroatian,
    Slovak,
    Slovenian,
    Spanish,
    Swedish,
    Thai,
    Turkish,
    Ukrainian,
    Vietnamese,
    ChineseSimplified = 40,
    ChineseTraditional = 41,
    Unknown = 42,
};

// From a locale name such as "de_DE.UTF-8", "zh_TW", "pt-BR" or "C".
SystemLanguage SystemLanguageFromLocale(const std::string& locale);
// The first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that is set.
SystemLanguage GetSystemLanguage();

}  // namespace engine
