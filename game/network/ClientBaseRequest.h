/*
 * Turns an operation and its input into a GET or POST and routes the answer back to the caller.
 * Request picks the method, Path puts the chosen server in front of the route, and the two
 * adapters wrap the caller's callbacks before NetworkManager receives them. The wrappers also
 * adjust the score table that ApiDomain reads, so the results of past requests steer where later
 * ones go. The domain and scheme flags are read while a request is being sent, so set them before
 * that.
 */
#pragma once
// Base of a concrete backend request: builds the URL on the best-scoring server, sends the
// request through NetworkManager and hands the typed output or the error to the caller.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "game/network/DebugExt.h"
#include "game/network/NetworkConfigLoader.h"
#include "game/network/NetworkManager.h"
#include "game/network/RequestAPI.h"
#include "game/network/Uri.h"

namespace Modules::Network {

// Operation must offer Method and Route, Input must offer ToJson, and Output must be
// default-constructible with an output member that accepts the answer text.
template <class Operation, class Input, class Output>
class ClientBaseRequest {
public:
    using RequestSuccess = std::function<void(const Output& output)>;
    using RequestFail = std::function<void(const NetworkError& error)>;
    // Server score table, in insertion order: the main server first, then the backups.
    using ScoreTable = std::vector<std::pair<std::string, std::int32_t>>;

    virtual ~ClientBaseRequest() = default;

    Network::RequestAPI<Operation, Input, Output> RequestAPI;
    bool isAddApiDomain = true;
    bool isGetAddHttp = true;

    // One table per request type, kept for the run.
    static ScoreTable& apiDomainConnDict() {
        static ScoreTable table;
        return table;
    }

    // Sends by the operation's method; returns the request's tag.
    std::string Request(RequestSuccess onSuccess = {}, RequestFail onFail = {}) {
        if (RequestAPI.operation.Method() == Method::Get) return GetRequst(std::move(onSuccess), std::move(onFail));
        return PostRequst(std::move(onSuccess), std::move(onFail));
    }

    std::string PostRequst(RequestSuccess onSuccess = {}, RequestFail onFail = {}) {
        const std::string body = RequestAPI.input.ToJson();
        // The address has no scheme here, unlike in GetRequst, where Path puts one in front and
        // the result is parsed.
        const Uri uri = Uri::Build(Path(false));
        return NetworkManager::Instance().PostRequest(uri, body, SuccessAdapter(uri, std::move(onSuccess)),
                                                      FailAdapter(uri, std::move(onFail)));
    }

    std::string GetRequst(RequestSuccess onSuccess = {}, RequestFail onFail = {}) {
        // Registered secrets are masked before the input reaches the log.
        engine::Log::Info(Modules::Utilities::DebugExt::Redact("Request with body : " + RequestAPI.input.ToJson()));
        const Uri uri = Uri::Parse(Path(true));
        return NetworkManager::Instance().GetRequest(uri, SuccessAdapter(uri, std::move(onSuccess)),
                                                     FailAdapter(uri, std::move(onFail)));
    }

    void ConfigHttpHeader(bool isAddToken, const std::string& token) {
        NetworkManager::Header header{{"Content-Type", "application/json"}};
        // An empty token leaves the Authorization entry out even when one was asked for.
        if (isAddToken && !token.empty()) header["Authorization"] = "Bearer " + token;
        NetworkManager::Instance().ConfigHTTPHeader(header);
    }

    void ConfigHttpDomain(bool isAddDomain) { isAddApiDomain = isAddDomain; }
    void IsHttpForGetRequest(bool isHttp) { isGetAddHttp = isHttp; }

    std::string Path(bool isGetRequest) {
        const std::string route = RequestAPI.operation.Route();
        if (!isAddApiDomain) return route;
        if (isGetRequest) return std::string(isGetAddHttp ? "http://" : "https://") + ApiDomain() + route;
        return ApiDomain() + route;
    }

    // The main server wins ties; a server that keeps failing to connect drops behind.
    std::string ApiDomain() {
        auto& table = apiDomainConnDict();
        if (table.empty()) {
            const auto& config = Modules::Config::NetworkConfigLoader::Instance();
            AddDomain(table, config.GetServerDomain());
            for (const auto& domain : config.GetBackUpServerDomain()) AddDomain(table, domain);
        }
        if (table.empty()) return Modules::Config::NetworkConfigLoader::Instance().GetServerDomain();
        // max_element returns the first of equal maxima, so insertion order decides ties. With the
        // main server at 0 and a backup at 0 the main one is used; at -1 against 0 the backup
        // takes over.
        const auto best = std::max_element(table.begin(), table.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        return best->first;
    }

private:
    static std::string Lower(std::string text) {
        // The parameter is unsigned char because std::tolower is undefined for negative char
        // values.
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    }

    static void AddDomain(ScoreTable& table, const std::string& domain) {
        // Score changes only the first matching entry, so a second entry for the same domain would
        // keep a stale score.
        const bool known = std::any_of(table.begin(), table.end(), [&](const auto& e) { return e.first == domain; });
        if (!known) table.emplace_back(domain, 0);
    }

    // Domains are written as host or host:port; the URI is matched on the same form.
    static void Score(const Uri& uri, std::int32_t delta) {
        const std::string authority = uri.Authority();
        for (auto& [domain, score] : apiDomainConnDict()) {
            if (Lower(domain) == authority) {
                score += delta;
                return;
            }
        }
    }

    NetworkManager::OnSuccess SuccessAdapter(const Uri& uri, RequestSuccess onSuccess) const {
        // Everything is captured by value and not through this, so the request object may be gone
        // when the answer arrives.
        return [uri, onSuccess = std::move(onSuccess), scored = isAddApiDomain](const std::string& text) {
            Output result{};
            result.output = text;
            if (!onSuccess) return;
            if (scored) Score(uri, 1);
            onSuccess(result);
        };
    }

    NetworkManager::OnFail FailAdapter(const Uri& uri, RequestFail onFail) const {
        return [uri, onFail = std::move(onFail), scored = isAddApiDomain](const NetworkError& error) {
            if (!onFail) return;
            // Only an error with code 0 costs the server a point; other codes leave its score
            // alone.
            if (error.code == 0 && scored) Score(uri, -1);
            onFail(error);
        };
    }
};

}  // namespace Modules::Network
