/*
 * Feeds error bodies of many shapes to ErrorMessageEntity::Parse and compares the code and
 * message, or the refusal, with a table. Bodies right at the depth and size limits stand next to
 * ones just past them, so a limit that moves by one is noticed.
 */
#include "game/network/ErrorMessageEntity.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Modules::Network::ErrorMessageEntity;

TEST(ErrorMessageEntityTest, ReadsTheTopLevelMembersOfSmallShallowBodies) {
    // The object around it adds one level, so MAX_DEPTH - 1 brackets give a body of exactly
    // MAX_DEPTH levels.
    const std::string deep =
        std::string(ErrorMessageEntity::MAX_DEPTH - 1, '[') + std::string(ErrorMessageEntity::MAX_DEPTH - 1, ']');
    const std::string tooDeep =
        std::string(ErrorMessageEntity::MAX_DEPTH, '[') + std::string(ErrorMessageEntity::MAX_DEPTH, ']');
    // Builds a body of exactly the given size: the last two bytes are the closing quote and brace,
    // the gap is spaces. The size must cover at least the opening text and those two, or the
    // subtraction wraps around.
    const auto padded = [](std::size_t bytes) {
        std::string body = R"({"message":"padded","pad":")";
        body += std::string(bytes - body.size() - 2, ' ') + "\"}";
        return body;
    };
    // A missing read value means the body is refused. Otherwise numbers and booleans appear as
    // their JSON text, null, arrays and absent members as an empty string, and of two members with
    // one name the last counts.
    const struct {
        std::string body;
        std::optional<std::pair<std::string, std::string>> read;  // code, message
    } cases[] = {
        {R"({"code":"E404","message":"no such crew"})", {{"E404", "no such crew"}}},
        {R"({"code":404,"message":"gone","extra":{"message":"inner"}})", {{"404", "gone"}}},
        {R"({"code":true,"message":null})", {{"true", ""}}},
        {R"({"code":1.5,"message":["a"]})", {{"1.5", ""}}},
        {R"({"message":"first","message":"last"})", {{"", "last"}}},
        {R"({})", {{"", ""}}},
        {"{\"message\":\"deep\",\"x\":" + deep + "}", {{"", "deep"}}},  // the whole body nests MAX_DEPTH
        {"{\"message\":\"deep\",\"x\":" + tooDeep + "}", std::nullopt},
        {std::string(30 * 1024 * 1024, '['), std::nullopt},
        {padded(ErrorMessageEntity::MAX_BODY_BYTES), {{"", "padded"}}},
        {padded(ErrorMessageEntity::MAX_BODY_BYTES + 1), std::nullopt},
        {R"(["code","message"])", std::nullopt},
        {R"("message")", std::nullopt},
        {R"({"message":"x"} trailing)", std::nullopt},
        {"<html>oops</html>", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto entity = ErrorMessageEntity::Parse(c.body);
        // Some bodies are up to 30 MiB long, so a failure prints only the first 80 bytes.
        const std::string shown = c.body.substr(0, 80);
        // Has to stop the test on a mismatch, because the lines below read both optionals.
        ASSERT_EQ(entity.has_value(), c.read.has_value()) << shown;
        if (!entity) continue;
        EXPECT_EQ(entity->code, c.read->first) << shown;
        EXPECT_EQ(entity->message, c.read->second) << shown;
    }
}
