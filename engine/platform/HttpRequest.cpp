// What a request is, whichever transport carries it: its state names, creation, sending once,
// aborting, reporting. The transports (curl on the desktop, the page's fetch in the browser) live in their
// backend folders and give HttpClient::Start and HttpClient::Stop.
#include "engine/core/Exceptions.h"
#include "engine/core/Log.h"
#include "engine/platform/HttpClient.h"

#include <exception>

namespace engine {

const char* ToString(HttpRequestState state) {
    switch (state) {
        case HttpRequestState::Initial:
            return "Initial";
        case HttpRequestState::Processing:
            return "Processing";
        case HttpRequestState::Finished:
            return "Finished";
        case HttpRequestState::Error:
            return "Error";
        case HttpRequestState::Aborted:
            return "Aborted";
        case HttpRequestState::ConnectionTimedOut:
            return "ConnectionTimedOut";
        case HttpRequestState::TimedOut:
            return "TimedOut";
    }
    return "Unknown";
}

std::shared_ptr<HttpRequest> HttpRequest::Create(std::string url, HttpMethod method, FinishedCallback onFinished) {
    return std::shared_ptr<HttpRequest>(new HttpRequest(std::move(url), method, std::move(onFinished)));
}

void HttpRequest::AddHeader(std::string name, std::string value) {
    headers_.emplace_back(std::move(name), std::move(value));
}

void HttpRequest::Send() {
    if (state_ != HttpRequestState::Initial) throw InvalidOperationException("The request was already sent: " + url_);
    HttpClient::Start(shared_from_this());
}

void HttpRequest::Abort() {
    if (state_ == HttpRequestState::Initial) {
        state_ = HttpRequestState::Aborted;  // never sent, so nothing to report
        return;
    }
    if (state_ == HttpRequestState::Processing) {
        HttpClient::Stop(*this);
        return;
    }
    // Done but not yet reported: the caller gave up on it, so its result no longer stands.
    if (!reported_ && state_ != HttpRequestState::Aborted) {
        state_ = HttpRequestState::Aborted;
        exception_.clear();
        response_.reset();
    }
}

bool HttpRequest::IsDone() const {
    return state_ != HttpRequestState::Initial && state_ != HttpRequestState::Processing;
}

void HttpClient::ReportFinished(std::vector<std::shared_ptr<HttpRequest>>& done) {
    while (!done.empty()) {
        auto batch = std::move(done);
        done.clear();
        for (auto& request : batch) {
            if (request->reported_) continue;
            request->reported_ = true;
            if (!request->onFinished_) continue;
            try {
                request->onFinished_(*request, request->response_.get());
            } catch (const std::exception& e) {
                Log::Error(std::string("HttpRequest finished callback failed: ") + e.what());
            }
        }
    }
}

}  // namespace engine
