#pragma once
// The debug console's captions by index, in parallel lists per language: the asset
// "LocalizationData" (JSON under Resources).
#include <memory>
#include <string>
#include <vector>

namespace Runtime {

enum class LanguageType { Chinese = 0, English = 1 };

class Localization {
public:
    static constexpr const char* ASSET_PATH = "LocalizationData";

    LanguageType Language = LanguageType::Chinese;
    std::vector<std::string> LanguageKey;
    std::vector<std::string> LanguageChinese;
    std::vector<std::string> LanguageEnglish;

    // "<None>" for an index outside the keys; the caption of the asset's language where its
    // list reaches that far, else the key itself.
    const std::string& LanguageValue(int index) const { return LanguageValue(index, Language); }
    const std::string& LanguageValue(int index, LanguageType language) const;
    // Every caption of one language, joined (the characters a font must have).
    std::string AllCaptions(LanguageType language) const;

    // Reads the JSON text: {"Language": "Chinese" | "English" | 0 | 1, "LanguageKey": [...],
    // "LanguageChinese": [...], "LanguageEnglish": [...]}. Throws engine::ContentException
    // naming the file and the field.
    static std::shared_ptr<Localization> FromJson(const std::string& text, const std::string& file);
};

}  // namespace Runtime
