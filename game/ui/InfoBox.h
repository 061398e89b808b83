#pragma once
// A note for content authors on an object; it is not displayed.
#include <string>

#include "engine/core/Behaviour.h"

namespace Runtime {

class InfoBox : public engine::MonoBehaviour {
public:
    std::string _TextInfo = "Type your message here and press enter to send";

    template <class V>
    void Reflect(V& v) {
        v("_TextInfo", _TextInfo);
    }

    void SetText(const std::string& txt) { _TextInfo = txt; }
};

}  // namespace Runtime
