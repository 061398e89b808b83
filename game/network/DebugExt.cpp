#include "game/network/DebugExt.h"

#include <deque>
#include <map>
#include <mutex>

namespace Modules::Utilities {

namespace {

struct Store {
    std::mutex mutex;
    std::deque<DebugExt::Line> lines;
    std::map<std::string, std::string> secrets;
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string RedactLocked(const Store& store, std::string text) {
    for (const auto& [slot, secret] : store.secrets) {
        for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
            text.replace(at, secret.size(), DebugExt::MASK);
            at += std::char_traits<char>::length(DebugExt::MASK);
        }
    }
    return text;
}

}  // namespace

const char* ToString(DebugTopic topic) {
    switch (topic) {
        case DebugTopic::Network: return "Network";
        case DebugTopic::Config: return "Config";
        case DebugTopic::Ads: return "Ads";
        case DebugTopic::IAP: return "IAP";
        case DebugTopic::Temp: return "Temp";
    }
    return "Temp";
}

std::vector<DebugExt::Line> DebugExt::Lines() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return {store.lines.begin(), store.lines.end()};
}

void DebugExt::Clear() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.lines.clear();
}

void DebugExt::SetSecret(const std::string& slot, const std::string& value) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    if (value.empty()) {
        store.secrets.erase(slot);
    } else {
        store.secrets[slot] = value;
    }
}

std::string DebugExt::Redact(std::string text) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    return RedactLocked(store, std::move(text));
}

void DebugExt::Keep(DebugTopic topic, const std::string& text) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    store.lines.push_back({topic, RedactLocked(store, text)});
    while (store.lines.size() > CAPACITY) store.lines.pop_front();
}

}  // namespace Modules::Utilities
