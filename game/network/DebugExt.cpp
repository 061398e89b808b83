#include "game/network/DebugExt.h"

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>

namespace Modules::Utilities {

namespace {

// A secret with its prefix table, so a text is searched for it in one pass.
struct Secret {
    std::string value;
    std::vector<std::size_t> fallback;  // fallback[i]: longest proper border of value[0..i]

    explicit Secret(std::string text) : value(std::move(text)), fallback(value.size(), 0) {
        for (std::size_t i = 1, k = 0; i < value.size(); ++i) {
            while (k > 0 && value[i] != value[k]) k = fallback[k - 1];
            if (value[i] == value[k]) ++k;
            fallback[i] = k;
        }
    }
};

// A text given in two pieces, read as one.
struct Pieces {
    std::string_view head, tail;
    std::size_t size() const { return head.size() + tail.size(); }
    char operator[](std::size_t i) const { return i < head.size() ? head[i] : tail[i - head.size()]; }
    void AppendTo(std::string& out, std::size_t from, std::size_t to) const {
        if (from < head.size()) out.append(head.substr(from, std::min(to, head.size()) - from));
        if (to > head.size()) {
            const std::size_t start = std::max(from, head.size()) - head.size();
            out.append(tail.substr(start, to - head.size() - start));
        }
    }
};

// The first `length` bytes of the text with every occurrence of every secret masked. When the
// text goes on past them (`continues`), a trailing part that may begin an occurrence is masked
// too, so a cut never leaves the start of a secret. Linear in `length` for each secret.
std::string Mask(const std::vector<const Secret*>& secrets, const Pieces& text, std::size_t length, bool continues) {
    std::string out;
    if (secrets.empty()) {
        text.AppendTo(out, 0, length);
        return out;
    }
    // +1 at the start of a masked span, -1 after its end; a running sum above 0 is masked.
    std::vector<int> cover(length + 1, 0);
    for (const Secret* secret : secrets) {
        const std::string& value = secret->value;
        std::size_t matched = 0;
        for (std::size_t i = 0; i < length; ++i) {
            const char c = text[i];
            while (matched > 0 && c != value[matched]) matched = secret->fallback[matched - 1];
            if (c == value[matched]) ++matched;
            if (matched == value.size()) {
                ++cover[i + 1 - value.size()];
                --cover[i + 1];
                matched = secret->fallback[matched - 1];
            }
        }
        if (continues && matched > 0) {
            ++cover[length - matched];
            --cover[length];
        }
    }
    out.reserve(length);
    int depth = 0;
    std::size_t plainFrom = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const int before = depth;
        depth += cover[i];
        if (before == 0 && depth > 0) {
            text.AppendTo(out, plainFrom, i);
            out += DebugExt::MASK;
        } else if (before > 0 && depth == 0) {
            plainFrom = i;
        }
    }
    if (depth == 0) text.AppendTo(out, plainFrom, length);
    return out;
}

// How much of a text a line keeps: at most LINE_CAPACITY bytes, cut before a UTF-8
// continuation byte so the kept text stays readable.
std::size_t KeptLength(const Pieces& text) {
    std::size_t length = std::min(text.size(), DebugExt::LINE_CAPACITY);
    if (length == text.size()) return length;
    for (int back = 0; back < 3 && length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80; ++back) {
        --length;
    }
    return length;
}

struct Entry {
    DebugTopic topic;
    std::string kept;          // the masked text as far as it is kept
    std::size_t fullSize = 0;  // the length of the whole text
    bool cut = false;
};

struct Store {
    std::mutex mutex;
    std::deque<Entry> lines;
    std::map<std::string, Secret> secrets;

    std::vector<const Secret*> Secrets() const {
        std::vector<const Secret*> list;
        for (const auto& [slot, secret] : secrets) list.push_back(&secret);
        return list;
    }
};

Store& TheStore() {
    static Store store;
    return store;
}

std::string Text(const Entry& entry) {
    if (!entry.cut) return entry.kept;
    return entry.kept + "... (" + std::to_string(entry.fullSize) + " bytes)";
}

}  // namespace

const char* ToString(DebugTopic topic) {
    switch (topic) {
        case DebugTopic::Network:
            return "Network";
        case DebugTopic::Config:
            return "Config";
        case DebugTopic::Ads:
            return "Ads";
        case DebugTopic::IAP:
            return "IAP";
        case DebugTopic::Temp:
            return "Temp";
    }
    return "Temp";
}

std::vector<DebugExt::Line> DebugExt::Lines() {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    std::vector<Line> lines;
    lines.reserve(store.lines.size());
    for (const auto& entry : store.lines) lines.push_back({entry.topic, Text(entry)});
    return lines;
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
        return;
    }
    const auto it = store.secrets.find(slot);
    if (it != store.secrets.end() && it->second.value == value) return;
    store.secrets.insert_or_assign(slot, Secret(value));
    // Lines kept before this secret was known (a login answer carries the token it brings).
    const std::vector<const Secret*> secrets = store.Secrets();
    for (auto& entry : store.lines) {
        const Pieces text{entry.kept, {}};
        entry.kept = Mask(secrets, text, text.size(), entry.cut);
    }
}

std::string DebugExt::Redact(std::string_view text) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const Pieces pieces{text, {}};
    return Mask(store.Secrets(), pieces, pieces.size(), false);
}

void DebugExt::Keep(DebugTopic topic, std::string_view head, std::string_view tail) {
    auto& store = TheStore();
    std::lock_guard lock(store.mutex);
    const Pieces text{head, tail};
    const std::size_t length = KeptLength(text);
    const bool cut = length < text.size();
    store.lines.push_back({topic, Mask(store.Secrets(), text, length, cut), text.size(), cut});
    while (store.lines.size() > CAPACITY) store.lines.pop_front();
}

}  // namespace Modules::Utilities
