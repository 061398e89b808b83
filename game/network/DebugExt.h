#pragma once
// Per-topic diagnostic hooks. A line is kept in a small ring buffer that the debug console
// shows; nothing is written to the log or to disk. Registered secrets (the bearer token, the
// backend secret) are masked in every line before it is kept.
#include <cstddef>
#include <string>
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
    static constexpr const char* MASK = "***";

    static void Network(const std::string& logStr) { Keep(DebugTopic::Network, logStr); }
    static void Config(const std::string& logStr) { Keep(DebugTopic::Config, logStr); }
    static void Ads(const std::string& logStr) { Keep(DebugTopic::Ads, logStr); }
    static void IAP(const std::string& logStr) { Keep(DebugTopic::IAP, logStr); }
    static void Temp(const std::string& logStr) { Keep(DebugTopic::Temp, logStr); }

    // The kept lines, oldest first.
    static std::vector<Line> Lines();
    static void Clear();

    // Names a secret under a slot; a new value replaces the slot's old one, an empty value
    // clears it.
    static void SetSecret(const std::string& slot, const std::string& value);
    // The text with every registered secret replaced by MASK.
    static std::string Redact(std::string text);

private:
    static void Keep(DebugTopic topic, const std::string& text);
};

}  // namespace Modules::Utilities
