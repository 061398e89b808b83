/*
 * Checks how the network and common configuration records are found, parsed and reported when they
 * are missing or malformed. An in-memory record source stands in for the shipped files, and a
 * loader built while it is installed reads from it. The cases then follow the values outward: the
 * choice between production and development domains, the order of the secret's sources, and error
 * texts that must not quote the secret. Process-wide settings touched on the way are put back
 * before a test ends.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/network/CommonConfigLoader.h"
#include "game/network/ConfigResource.h"
#include "game/network/DebugExt.h"
#include "game/network/GameConfigConst.h"
#include "game/network/NetworkConfigLoader.h"
#include "tests/support/TestSupport.h"

using Modules::Config::CommonConfigLoader;
using Modules::Config::ConfigResource;
using Modules::Config::NetworkConfig;
using Modules::Config::NetworkConfigLoader;

namespace {

// The numbers all differ, so a getter that returns its neighbour's member fails the checks below.
const std::string RECORD = R"({"DevServerDomain":"dev.local","ProServerDomain":"pro.local",)"
                           R"("ProServerDomainBackUp":["b1.local","b2.local"],"MaxConnectionPerServer":4,)"
                           R"("RequestTimeout":60,"ConnectionTimeout":20,"ApplicationId":"crew","SecretKey":""})";

// Installs a record source for the test's lifetime; none gives "no such resource".
struct RecordSource {
    explicit RecordSource(std::optional<std::string> network, std::optional<std::string> common = std::nullopt) {
        // Captures copies, so the source stays valid after the constructor's arguments are gone.
        // An absent optional is passed on as it is and reads as a missing record.
        ConfigResource::SetSource([=](const std::string& path) -> std::optional<std::string> {
            if (path == "Config/NetworkConfig") return network;
            if (path == "Config/CommonConfig") return common;
            return std::nullopt;
        });
    }
    // An empty function removes the source instead of bringing back an earlier one. When two
    // sources overlap in a scope, the end of either leaves none installed.
    ~RecordSource() { ConfigResource::SetSource({}); }
};

}  // namespace

TEST(NetworkConfigLoaderTest, MissingRecordLogsAndFails) {
    RecordSource source(std::nullopt);
    std::vector<std::string> errors;
    engine::Log::SetStderrEnabled(false);
    // The callback writes into a local vector, so it has to be unsubscribed before the test
    // returns. EXPECT_THROW does not leave the test on failure, so the clean-up below still runs.
    const int token = engine::Log::Subscribe([&](const engine::LogMessage& m) {
        if (m.type == engine::LogType::Error) errors.push_back(m.text);
    });
    EXPECT_THROW(NetworkConfigLoader{}, engine::MissingObjectException);
    engine::Log::Unsubscribe(token);
    engine::Log::SetStderrEnabled(true);
    EXPECT_EQ(errors, std::vector<std::string>{"请创建相关的配置信息"});
    // The source was given no common record either, so this loader fails the same way. It runs
    // after the comparison above and can't add to the collected errors.
    EXPECT_THROW(CommonConfigLoader{}, engine::MissingObjectException);
}

TEST(NetworkConfigLoaderTest, InstanceRetriesAfterAFailedLoad) {
    // The threadsafe style starts the test program again for the child, so the shared instance has
    // not been created by an earlier test there. Results come back through the exit code, since
    // the child's variables are not visible here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            engine::Log::SetStderrEnabled(false);
            bool ok = true;
            {
                RecordSource missing(std::nullopt);
                try {
                    // A failed construction must leave no half-made instance behind; otherwise the
                    // second call, made with the record present, would return it or fail again.
                    NetworkConfigLoader::Instance();
                    ok = false;
                } catch (const engine::MissingObjectException&) {}
                ok = ok && !NetworkConfigLoader::HasInstance();
            }
            RecordSource present(RECORD);
            ok = ok && NetworkConfigLoader::Instance().ApplicationId() == "crew";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(NetworkConfigLoaderTest, ProductionSwitchChoosesTheDomains) {
    RecordSource source(RECORD);
    NetworkConfigLoader loader;
    EXPECT_TRUE(loader.IsProductServer());
    EXPECT_EQ(loader.GetServerDomain(), "pro.local");
    EXPECT_EQ(loader.GetBackUpServerDomain(), (std::vector<std::string>{"b1.local", "b2.local"}));
    loader.SetIsProductServer(false);
    EXPECT_EQ(loader.GetServerDomain(), "dev.local");
    EXPECT_EQ(loader.GetBackUpServerDomain(), std::vector<std::string>{"dev.local"});
    // The plain getters ignore the switch: in development mode they still return the production
    // domain and both configured backups, while the Get... methods above have already changed
    // their answers.
    EXPECT_EQ(loader.ProServerDomain(), "pro.local");
    EXPECT_EQ(loader.DevSerDomain(), "dev.local");
    EXPECT_EQ(loader.BackUpServerDomain().size(), 2u);
    EXPECT_EQ(loader.MaxConnectionPerServer(), 4);
    EXPECT_EQ(loader.RequestTimeout(), 60);
    EXPECT_EQ(loader.ConnectionTimeout(), 20);

    // Replaces the source while the first one is still in scope. The next loader therefore sees an
    // empty backup list, which must stay empty in production mode and not fall back to the main
    // domain.
    RecordSource noBackups(R"({"ProServerDomain":"pro.local","ProServerDomainBackUp":[]})");
    NetworkConfigLoader empty;
    EXPECT_TRUE(empty.GetBackUpServerDomain().empty());
}

TEST(NetworkConfigLoaderTest, BadRecordsNameTheRecordAndTheMember) {
    struct Case {
        std::string text, fragment;
    };
    // Each fault is of another kind: a syntax error on the third line, a number that is too large,
    // a quoted number, a string in place of a list, and a record that is no object. FromJson gets
    // the text and the record's name directly, so no source is needed.
    const Case cases[] = {
        {"{\n  \"DevServerDomain\": \"a\",\n  oops\n}", "line 3"},
        {R"({"MaxConnectionPerServer": 300})", "MaxConnectionPerServer"},
        {R"({"RequestTimeout": "60"})", "RequestTimeout"},
        {R"({"ProServerDomainBackUp": "b1"})", "ProServerDomainBackUp"},
        {R"([1, 2])", "not a JSON object"},
    };
    for (const auto& c : cases) {
        try {
            NetworkConfig::FromJson(c.text, "Config/NetworkConfig");
            ADD_FAILURE() << c.text;
        } catch (const engine::FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Config/NetworkConfig"), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
    }
}

TEST(NetworkConfigLoaderTest, SecretKeyComesFromTheSettingNotTheRepository) {
    const testsupport::TempFolder folder("crew-secret");
    engine::Application::SetPersistentDataPath(folder.str());
    RecordSource source(R"({"SecretKey":"record-value"})");
    // One loader serves all three steps, which shows that the secret is looked up on each call and
    // not fixed at construction. Every step adds a stronger source and leaves the weaker ones in
    // place: record, then file, then environment. The variable is cleared first because the shell
    // may have set it.
    NetworkConfigLoader loader;
    ::unsetenv(NetworkConfigLoader::SECRET_KEY_ENV);
    EXPECT_EQ(loader.SecretKey(), "record-value");
    // The line break at the end of the file must not become part of the secret.
    std::ofstream(folder / NetworkConfigLoader::SECRET_KEY_FILE) << "file-value\n";
    EXPECT_EQ(loader.SecretKey(), "file-value");
    ::setenv(NetworkConfigLoader::SECRET_KEY_ENV, "env-value", 1);
    EXPECT_EQ(loader.SecretKey(), "env-value");
    ::unsetenv(NetworkConfigLoader::SECRET_KEY_ENV);
    // The data path is shared by the whole process, so later tests must not be left looking for
    // the secret file in this folder.
    engine::Application::SetPersistentDataPath("");
}

TEST(NetworkConfigLoaderTest, ShippedRecordsLoadAndShipNoSecret) {
    engine::Application::SetDataPath(STREETCREW_SOURCE_DIR "/assets");
    NetworkConfigLoader network;
    // Reads the parsed member and not SecretKey(), whose answer could come from a variable or file
    // on the machine running the test.
    EXPECT_TRUE(network.configModel.SecretKey.empty());
    EXPECT_FALSE(network.GetServerDomain().empty());
    CommonConfigLoader common;
    EXPECT_EQ(common.AdsKey(), "");  // desktop build
    EXPECT_EQ(common.StatsId(), "");
    EXPECT_EQ(common.AdsId(), "");
    EXPECT_STREQ(Modules::Config::GameConfigConst::INTERSTITAL_CONFIG, "interstitial_config");
}

TEST(NetworkConfigLoaderTest, MalformedRecordsNeverQuoteTheSecret) {
    const std::string key = "Qz7-kV9x-Wm2p-Rt8y";
    struct Case {
        std::string text;
        std::string line;  // "line N" of the fault
    };
    const Case cases[] = {
        {"{\n\"ApplicationId\": \"crew\",\n\"SecretKey\": \"" + key, "line 3"},                  // never closed
        {"{\n\"SecretKey\": \"" + key.substr(0, 8) + "\n" + key.substr(8) + "\"\n}", "line 2"},  // raw line break
        {"{\"SecretKey\": \"" + key + "\\q\"}", "line 1"},                                       // bad escape
        {"{\"SecretKey\": \"" + key + "\xFF\"}", "line 1"},                                      // not UTF-8
        {"{\"SecretKey\": \"" + key + "\" \"ApplicationId\": \"crew\"}", "line 1"},              // missing comma
        {"{\"SecretKey\": " + key + "}", "line 1"},                                              // not quoted
        {"{\"SecretKey\": \"" + key + "\"}\n" + key, "line 2"},                                  // trailing text
    };
    std::vector<std::string> logLines;
    engine::Log::SetStderrEnabled(false);
    const int subscription = engine::Log::Subscribe([&](const engine::LogMessage& m) { logLines.push_back(m.text); });
    Modules::Utilities::DebugExt::Clear();
    // No four characters of the secret in a row may show.
    const auto leaks = [&](const std::string& text) {
        // Slides a window of four over the key: 18 characters give 15 windows, starting at 0 to
        // 14. This also catches a parser message that quotes just a short piece around the fault.
        for (std::size_t i = 0; i + 4 <= key.size(); ++i) {
            if (text.find(key.substr(i, 4)) != std::string::npos) return true;
        }
        return false;
    };
    for (const auto& c : cases) {
        RecordSource source(c.text);
        try {
            NetworkConfigLoader loader;
            ADD_FAILURE() << c.text;
        } catch (const engine::FormatException& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("Config/NetworkConfig"), std::string::npos) << message;
            EXPECT_NE(message.find(c.line), std::string::npos) << message;
            // The message still has to name the member, so that a person can find the fault
            // without seeing its value.
            EXPECT_NE(message.find("\"SecretKey\""), std::string::npos) << message;
            EXPECT_FALSE(leaks(message)) << message;
        }
    }
    engine::Log::Unsubscribe(subscription);
    engine::Log::SetStderrEnabled(true);
    for (const auto& line : logLines) EXPECT_FALSE(leaks(line)) << line;
    for (const auto& line : Modules::Utilities::DebugExt::Lines()) EXPECT_FALSE(leaks(line.text)) << line.text;
}
