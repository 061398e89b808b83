#pragma once
// Per-topic diagnostic hooks. A line is kept in a small ring buffer that the debug console
// shows; nothing is written to the log or to disk. Registered secrets (the bearer token, the
// backend secret) are masked in every kept line, also in lines kept before the secret was
// registered. A kept line holds at most LINE_CAPACITY bytes of its text, so a huge answer
// costs neither memory nor frame time.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Modules::Utilities {

enum class DebugTopic { Network, Config, Ads, IAP, Temp };

const char* ToString(DebugTopic topic);

class DebugExt {
public:
    struct Line {
        DebugTopic topic;
        std::string text;
    };

    static constexpr std::size_t CAPACITY = 256;
    // Longer texts keep their first bytes and end in "... (N bytes)", N being the full length.
    static constexpr std::size_t LINE_CAPACITY = 4096;
    static constexpr const char* MASK = "***";

    static void Network(std::string_view logStr) { Keep(DebugTopic::Network, logStr, {}); }
    // The line head + tail, without building it: the tail may be a whole response body.
    static void Network(std::string_view head, std::string_view tail) { Keep(DebugTopic::Network, head, tail); }
    static void Config(std::string_view logStr) { Keep(DebugTopic::Config, logStr, {}); }
    static void Ads(std::string_view logStr) { Keep(DebugTopic::Ads, logStr, {}); }
    static void IAP(std::string_view logStr) { Keep(DebugTopic::IAP, logStr, {}); }
    static void Temp(std::string_view logStr) { Keep(DebugTopic::Temp, logStr, {}); }

    // The kept lines, oldest first.
    static std::vector<Line> Lines();
    static void Clear();

    // Names a secret under a slot; a new value replaces the slot's old one (and is masked in
    // the lines already kept), an empty value clears it.
    static void SetSecret(const std::string& slot, const std::string& value);
    // The text with every registered secret replaced by MASK (overlapping or adjacent
    // occurrences become one MASK). Linear in the text's length.
    static std::string Redact(std::string_view text);

private:
    static void Keep(DebugTopic topic, std::string_view head, std::string_view tail);
};

}  // namespace Modules::Utilities
