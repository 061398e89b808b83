#pragma once
// The system language as the backend's two-letter upper-case code.
#include <string>

#include "engine/platform/SystemLanguage.h"

namespace Modules::Utilities {

class LanguageUtils {
public:
    static std::string Get2LetterISOCodeFromSystemLanguage();
    static std::string Get2LetterISOCodeFromSystemLanguage(engine::SystemLanguage language);
};

}  // namespace Modules::Utilities
