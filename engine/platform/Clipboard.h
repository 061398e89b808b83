#pragma once
// The system clipboard where a window exists; otherwise a clipboard kept in memory, so a
// headless run still has one.
#include <string>

namespace engine {

class Clipboard {
public:
    // True when the system clipboard took the text; false when it is kept in memory only.
    static bool SetText(const std::string& text);
    static std::string GetText();
};

}  // namespace engine
