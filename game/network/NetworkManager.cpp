/*
 * Sends backend requests and reports each outcome through the caller's callbacks. Post and Get
 * both go through NewRequest, which makes a tag, builds the request and has SendRequest add
 * headers, register it and send it. When the request ends, its callback runs HandleTextCallback,
 * which calls onSuccess or passes to HandleFailRequest, and then removes the tag. The map holds
 * shared ownership of requests in flight.
 */
#include "game/network/NetworkManager.h"

#include <cctype>
#include <chrono>
#include <exception>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "game/network/DebugExt.h"
#include "game/network/ErrorMessageEntity.h"
#include "game/network/NetworkConfigLoader.h"

namespace Modules::Network {

using Modules::Utilities::DebugExt;

namespace {

constexpr const char* AUTHORIZATION = "Authorization";
constexpr const char* BEARER = "Bearer ";
constexpr const char* CONTENT_TYPE = "Content-Type";

// HTTP header names ignore case. The casts are needed because tolower is undefined for negative
// char values.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

}  // namespace

// Creates the configuration loader if it does not exist yet, so a missing record makes this
// constructor throw as well.
NetworkManager::NetworkManager() {
    const auto& config = Modules::Config::NetworkConfigLoader::Instance();
    engine::HttpClient::SetMaxConnectionPerServer(config.MaxConnectionPerServer());
    engine::HttpClient::SetConnectTimeout(std::chrono::seconds(config.ConnectionTimeout()));
    engine::HttpClient::SetRequestTimeout(std::chrono::seconds(config.RequestTimeout()));
}

void NetworkManager::ConfigHTTPHeader(const std::optional<Header>& header) {
    if (!header) return;
    httpHeaderDic = header;
    // The token must never reach a diagnostic line.
    std::string token;
    for (const auto& [name, value] : *header) {
        // rfind with position 0 tests for a prefix, and 7 is the length of "Bearer ": "Bearer abc"
        // registers "abc".
        if (SameName(name, AUTHORIZATION)) token = value.rfind(BEARER, 0) == 0 ? value.substr(7) : value;
    }
    DebugExt::SetSecret("Authorization", token);
}

std::string NetworkManager::PostRequest(const Uri& uri, const std::string& body, OnSuccess onSuccess, OnFail onFail) {
    return NewRequest(uri, engine::HttpMethod::Post, &body, std::move(onSuccess), std::move(onFail));
}

std::string NetworkManager::GetRequest(const Uri& uri, OnSuccess onSuccess, OnFail onFail) {
    return NewRequest(uri, engine::HttpMethod::Get, nullptr, std::move(onSuccess), std::move(onFail));
}

// body is null for GET. The returned tag is the decimal text of the counter, and AbortRequest
// takes it to cancel the request.
std::string NetworkManager::NewRequest(const Uri& uri, engine::HttpMethod method, const std::string* body,
                                       OnSuccess onSuccess, OnFail onFail) {
    lastRequestId += 1;
    const std::string tag = std::to_string(lastRequestId);
    auto request = engine::HttpRequest::Create(
        uri.ToString(), method,
        [tag, onSuccess = std::move(onSuccess), onFail = std::move(onFail)](engine::HttpRequest& finished,
                                                                            engine::HttpResponse* response) {
            auto& manager = Instance();
            // The destructor removes the entry on every way out, also when a caller's callback
            // throws. Passing the request's address keeps a newer request under the same tag
            // registered.
            struct Unregister {
                NetworkManager& manager;
                const std::string& tag;
                const engine::HttpRequest* request;
                ~Unregister() { manager.RemoveRequest(tag, request); }
            } unregister{manager, tag, &finished};
            try {
                manager.HandleTextCallback(finished, response, onSuccess, onFail);
            } catch (const std::exception& e) {
                // A caller's callback may fail with the answer in its text; the log gets it masked.
                engine::Log::Error(DebugExt::Redact(std::string("Backend request callback failed: ") + e.what()));
            }
        });
    if (body) request->SetRawData(*body);
    SendRequest(request, tag);
    return tag;
}

void NetworkManager::AbortRequest(const std::string& tag) {
    const auto it = httpRequestDic.find(tag);
    if (it == httpRequestDic.end()) return;
    // This copy keeps the request alive once the map entry is gone. Erasing first means that a
    // callback run by Abort no longer finds the tag.
    auto request = it->second;
    httpRequestDic.erase(it);
    request->Abort();
}

void NetworkManager::AbortAll() {
    // Walks a local map, so a callback that starts or removes a request during the loop does not
    // disturb the iteration. The clear afterwards is needed because a moved-from map has no
    // specified content.
    auto requests = std::move(httpRequestDic);
    httpRequestDic.clear();
    for (auto& [tag, request] : requests) request->Abort();
}

void NetworkManager::AddRequest(const std::string& tag, std::shared_ptr<engine::HttpRequest> request) {
    // emplace would keep the old entry, so an earlier request under the same tag is removed and
    // aborted first.
    if (const auto it = httpRequestDic.find(tag); it != httpRequestDic.end()) {
        auto old = it->second;
        httpRequestDic.erase(it);
        old->Abort();
    }
    httpRequestDic.emplace(tag, std::move(request));
}

void NetworkManager::RemoveRequest(const std::string& tag, const engine::HttpRequest* request) {
    const auto it = httpRequestDic.find(tag);
    if (it != httpRequestDic.end() && it->second.get() == request) httpRequestDic.erase(it);
}

void NetworkManager::AddHttpHeader(engine::HttpRequest& request) const {
    bool hasContentType = false;
    if (httpHeaderDic) {
        for (const auto& [name, value] : *httpHeaderDic) {
            request.AddHeader(name, value);
            hasContentType = hasContentType || SameName(name, CONTENT_TYPE);
        }
    }
    // Without it the transport would label the JSON body as form data.
    if (!hasContentType && request.Method() == engine::HttpMethod::Post)
        request.AddHeader(CONTENT_TYPE, "application/json");
}

void NetworkManager::SendRequest(const std::shared_ptr<engine::HttpRequest>& request, const std::string& tag) {
    // Headers go on before sending, and the tag is registered before Send so that a request that
    // ends at once finds its entry to remove.
    AddHttpHeader(*request);
    AddRequest(tag, request);
    request->Send();
    DebugExt::Network("url: " + request->Url());
    if (request->Method() == engine::HttpMethod::Post) DebugExt::Network("Request Body : ", request->RawData());
}

void NetworkManager::HandleTextCallback(engine::HttpRequest& request, engine::HttpResponse* response,
                                        const OnSuccess& onSuccess, const OnFail& onFail) {
    // Gives the response back after the callbacks, also when one throws. onSuccess receives a
    // reference into that response, so a caller that needs the text later must copy it.
    struct Release {
        engine::HttpRequest& request;
        ~Release() { request.ReleaseResponse(); }
    } release{request};
    DebugExt::Network("request.Uri :  " + request.Url());
    const bool finished = request.State() == engine::HttpRequestState::Finished;
    if (finished && response && response->IsSuccess()) {
        DebugExt::Network("request succeed with response : ", response->body);
        if (onSuccess) onSuccess(response->body);
    } else {
        if (finished) DebugExt::Network("request finished but fail");
        HandleFailRequest(request, response, onFail);
    }
}

void NetworkManager::HandleFailRequest(engine::HttpRequest& request, engine::HttpResponse* response,
                                       const OnFail& onFail) {
    // The status is taken up front, so the catch block can still report it; it is 0 without a
    // response.
    NetworkError error(ErrorState::Unknown, response ? response->statusCode : 0, {});
    try {
        switch (request.State()) {
            // An answer with a failing status keeps the state Unknown and is told apart by its
            // code. The message comes from the JSON body, else from the status text, else it is
            // built, as in "HTTP 503".
            case engine::HttpRequestState::Finished: {
                const std::string_view body = response ? std::string_view(response->body) : std::string_view();
                DebugExt::Network("error state : ", body);
                const auto entity = ErrorMessageEntity::Parse(body);
                if (entity && !entity->message.empty()) {
                    error.message = entity->message;
                } else if (response && !response->statusText.empty()) {
                    error.message = response->statusText;
                } else {
                    error.message = "HTTP " + std::to_string(error.code);
                }
                break;
            }
            case engine::HttpRequestState::Error:
                error.state = ErrorState::Error;
                error.message = request.Exception().empty() ? "No Exception" : request.Exception();
                break;
            case engine::HttpRequestState::Aborted:
                error.state = ErrorState::Aborted;
                error.message = "Request Aborted!";
                break;
            case engine::HttpRequestState::ConnectionTimedOut:
                error.state = ErrorState::ConnectionTimedOut;
                error.message = "Connection Timed Out!";
                break;
            case engine::HttpRequestState::TimedOut:
                error.state = ErrorState::TimedOut;
                error.message = "Processing the request Timed Out!";
                break;
            default:
                error.message = response ? response->statusText : std::string();
                break;
        }
        // A server may echo the request (its Authorization header too) in any of these texts.
        error.message = DebugExt::Redact(error.message);
        DebugExt::Network(std::string("HandleFailRequest with error state : ") + ToString(error.state) +
                          "with error msg : " + error.message);
    } catch (const std::exception& e) {
        // The caller still learns that the request failed.
        DebugExt::Network(std::string("HandleFailRequest exception  : ") + e.what());
        error = NetworkError(ErrorState::Unknown, error.code, DebugExt::Redact(e.what()));
    }
    // Stands outside the try block, so an exception from the caller's callback reaches the handler
    // in NewRequest and is not taken for a failure in this method.
    if (onFail) onFail(error);
}

}  // namespace Modules::Network
