/*
 * Turns the caption asset's JSON into a Localization and answers caption lookups by index. A
 * loader registered during static initialization finds the file and passes its text to FromJson,
 * which checks the field names before filling the language and the lists. Reading is strict and
 * throws on a wrong shape, while lookups fall back instead of failing. List lengths are not
 * compared, so LanguageKey alone sets the valid index range.
 */
#include "game/debug/Localization.h"

#include <fstream>
#include <sstream>

#include "engine/assets/Reflection.h"
#include "engine/assets/Resources.h"

namespace Runtime {
namespace {

// LanguageValue returns this by reference, so it has to outlive the call.
const std::string kNone = "<None>";

std::vector<std::string> ReadList(const engine::Json& root, const char* field, const std::string& file) {
    const auto it = root.find(field);
    // A missing list is read as empty; for a language list, lookups then show the keys.
    if (it == root.end()) return {};
    if (!it->is_array()) throw engine::ContentException(file, std::string("/") + field, "expected a list of captions");
    std::vector<std::string> out;
    out.reserve(it->size());
    for (std::size_t i = 0; i < it->size(); ++i) {
        const engine::Json& entry = (*it)[i];
        if (!entry.is_string())
            throw engine::ContentException(file, std::string("/") + field + "/" + std::to_string(i), "expected a text");
        out.push_back(entry.get<std::string>());
    }
    return out;
}

LanguageType ReadLanguage(const engine::Json& root, const std::string& file) {
    const auto it = root.find("Language");
    if (it == root.end()) return LanguageType::Chinese;
    // A value that matches neither language, such as "French" or 2, falls through to the throw at
    // the end.
    if (it->is_string()) {
        const std::string name = it->get<std::string>();
        if (name == "Chinese") return LanguageType::Chinese;
        if (name == "English") return LanguageType::English;
    } else if (it->is_number_integer()) {
        const auto value = it->get<long long>();
        if (value == 0) return LanguageType::Chinese;
        if (value == 1) return LanguageType::English;
    }
    throw engine::ContentException(file, "/Language", "expected \"Chinese\" (0) or \"English\" (1), got " + it->dump());
}

}  // namespace

const std::string& Localization::LanguageValue(int index, LanguageType language) const {
    if (index < 0 || static_cast<std::size_t>(index) >= LanguageKey.size()) return kNone;
    const auto& list = language == LanguageType::Chinese ? LanguageChinese : LanguageEnglish;
    const auto i = static_cast<std::size_t>(index);
    // With three keys and two English captions, English index 2 gives LanguageKey[2], while index
    // 3 has already returned kNone.
    return i < list.size() ? list[i] : LanguageKey[i];
}

std::string Localization::AllCaptions(LanguageType language) const {
    std::string out;
    // Going through LanguageValue includes the fallback keys' characters and leaves out captions
    // beyond the last key.
    for (int i = 0; i < static_cast<int>(LanguageKey.size()); ++i) out += LanguageValue(i, language);
    return out;
}

std::shared_ptr<Localization> Localization::FromJson(const std::string& text, const std::string& file) {
    engine::Json root;
    try {
        root = engine::Json::parse(text);
    } catch (const engine::Json::parse_error& e) {
        throw engine::ContentException(file, "", std::string("malformed JSON: ") + e.what());
    }
    if (!root.is_object()) throw engine::ContentException(file, "", "expected an object with the caption lists");
    // Without this check a misspelt list name would pass as a missing field and silently give an
    // empty list. "name" is accepted but not read.
    for (auto it = root.begin(); it != root.end(); ++it) {
        const std::string& key = it.key();
        if (key != "Language" && key != "LanguageKey" && key != "LanguageChinese" && key != "LanguageEnglish" &&
            key != "name")
            throw engine::ContentException(file, "/" + key, "unknown field");
    }
    auto asset = std::make_shared<Localization>();
    asset->Language = ReadLanguage(root, file);
    asset->LanguageKey = ReadList(root, "LanguageKey", file);
    asset->LanguageChinese = ReadList(root, "LanguageChinese", file);
    asset->LanguageEnglish = ReadList(root, "LanguageEnglish", file);
    return asset;
}

namespace {
const bool loaderRegistered = [] {
    engine::Resources::RegisterLoader<Localization>([](const std::string& path) -> std::shared_ptr<Localization> {
        auto file = engine::Resources::FindFile(path, {".json", ".asset.json"});
        // A missing file gives null, whereas malformed content throws from FromJson.
        if (!file) return nullptr;
        std::ifstream in(*file, std::ios::binary);
        std::ostringstream ss;
        ss << in.rdbuf();
        return Localization::FromJson(ss.str(), *file);
    });
    return true;
}();
}  // namespace

}  // namespace Runtime
