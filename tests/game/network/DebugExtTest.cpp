#include "game/network/DebugExt.h"

#include <gtest/gtest.h>

#include <string>

using Modules::Utilities::DebugExt;

namespace {

// Registers secrets under slots of its own and clears them and the kept lines afterwards.
class SecretSlots {
public:
    SecretSlots() { DebugExt::Clear(); }
    ~SecretSlots() {
        for (const char* slot : {"TestA", "TestB"}) DebugExt::SetSecret(slot, "");
        DebugExt::Clear();
    }
};

std::string LastLine() { return DebugExt::Lines().back().text; }

}  // namespace

TEST(DebugExtTest, MasksEveryOccurrenceOverlapsAndNeighboursAsOne) {
    SecretSlots slots;
    DebugExt::SetSecret("TestA", "abcabd");
    DebugExt::SetSecret("TestB", "cab");
    const struct {
        const char* text;
        const char* masked;
    } cases[] = {
        {"x abcabd y", "x *** y"},
        {"abcabdabcabd", "***"},  // neighbours
        {"abcabcabd", "ab***"},   // a false start, then a match ("cab" covers from index 2)
        {"abcab", "ab***"},       // only the shorter secret
        {"abcabx", "ab***x"},
        {"ab", "ab"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(DebugExt::Redact(c.text), c.masked) << c.text;

    DebugExt::SetSecret("TestB", "");
    DebugExt::SetSecret("TestA", "aa");
    EXPECT_EQ(DebugExt::Redact("baaaaab"), "b***b");  // overlapping occurrences
    DebugExt::SetSecret("TestA", "abcabd");
    EXPECT_EQ(DebugExt::Redact("abcabcabd"), "abc***");  // the search falls back inside a partial match
}

TEST(DebugExtTest, LongLinesKeepFourKiBAndTheirLength) {
    SecretSlots slots;
    const std::string secret = "S3cr3t-T0ken";
    DebugExt::SetSecret("TestA", secret);

    DebugExt::Temp(std::string(10000, 'x'));
    EXPECT_EQ(LastLine(), std::string(DebugExt::LINE_CAPACITY, 'x') + "... (10000 bytes)");

    // A secret across the cut leaves none of its start behind.
    std::string across(DebugExt::LINE_CAPACITY - 5, 'x');
    across += secret + std::string(100, 'y');
    DebugExt::Temp(across);
    EXPECT_EQ(LastLine(),
              std::string(DebugExt::LINE_CAPACITY - 5, 'x') + "***... (" + std::to_string(across.size()) + " bytes)");

    // The cut never splits a character.
    std::string accented(DebugExt::LINE_CAPACITY - 1, 'x');
    accented += "\xC3\xA9" + std::string(10, 'x');
    DebugExt::Temp(accented);
    EXPECT_EQ(LastLine(),
              std::string(DebugExt::LINE_CAPACITY - 1, 'x') + "... (" + std::to_string(accented.size()) + " bytes)");

    // Head and tail read as one text.
    DebugExt::Network("answer : S3cr3t", "-T0ken done");
    EXPECT_EQ(LastLine(), "answer : *** done");
}

TEST(DebugExtTest, SecretRegisteredLaterIsMaskedInKeptLines) {
    SecretSlots slots;
    const std::string token = "L0gin-T0ken-42";
    DebugExt::Network("request succeed with response : {\"token\":\"" + token + "\"}");
    std::string cut(DebugExt::LINE_CAPACITY - 4, 'x');
    DebugExt::Network(cut + token);  // only the token's first 4 bytes are kept
    DebugExt::SetSecret("TestA", token);
    const auto lines = DebugExt::Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "request succeed with response : {\"token\":\"***\"}");
    EXPECT_EQ(lines[1].text, cut + "***... (" + std::to_string(cut.size() + token.size()) + " bytes)");
}
