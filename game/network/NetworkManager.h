#pragma once
// Owns the backend requests in flight: tags them, applies the configured headers, and turns
// every outcome into a success text or a NetworkError. Requests move forward when the frame
// loop polls engine::HttpClient; callbacks run on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/platform/HttpClient.h"
#include "game/core/Singleton.h"
#include "game/network/NetworkError.h"
#include "game/network/Uri.h"

namespace Modules::Network {

class NetworkManager : public Modules::Patterns::Singleton<NetworkManager> {
public:
    using OnSuccess = std::function<void(const std::string& text)>;
    using OnFail = std::function<void(const NetworkError& error)>;
    using Header = std::map<std::string, std::string>;

    // Hands the configured connection limit and time-outs to the HTTP client.
    NetworkManager();

    // Replaces the header set; none is ignored.
    void ConfigHTTPHeader(const std::optional<Header>& header);
    void ConfigDefaultHeader() {}

    std::string PostRequest(const Uri& uri, const std::string& body, OnSuccess onSuccess, OnFail onFail);
    std::string GetRequest(const Uri& uri, OnSuccess onSuccess, OnFail onFail);
    void AbortRequest(const std::string& tag);
    void AbortAll();

    std::map<std::string, std::shared_ptr<engine::HttpRequest>> httpRequestDic;
    std::optional<Header> httpHeaderDic;
    std::uint64_t lastRequestId = 0;

private:
    std::string NewRequest(const Uri& uri, engine::HttpMethod method, const std::string* body, OnSuccess onSuccess,
                           OnFail onFail);
    void AddRequest(const std::string& tag, std::shared_ptr<engine::HttpRequest> request);
    // Unregisters the tag when it still names this request (a newer request may hold it).
    void RemoveRequest(const std::string& tag, const engine::HttpRequest* request);
    void SendRequest(const std::shared_ptr<engine::HttpRequest>& request, const std::string& tag);
    void AddHttpHeader(engine::HttpRequest& request) const;
    void HandleTextCallback(engine::HttpRequest& request, engine::HttpResponse* response, const OnSuccess& onSuccess,
                            const OnFail& onFail);
    void HandleFailRequest(engine::HttpRequest& request, engine::HttpResponse* response, const OnFail& onFail);
};

}  // namespace Modules::Network
