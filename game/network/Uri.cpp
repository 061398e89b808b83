/*
 * Splits URL text into scheme, host, port and path, and joins them again in ToString. Build adds a
 * scheme where none is given and leaves the rest to Parse, which works from left to right and
 * throws through Invalid at the first part that breaks a rule.
 */
#include "game/network/Uri.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Exceptions.h"

namespace Modules::Network {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

[[noreturn]] void Invalid(const std::string& text, const char* why) {
    throw engine::FormatException("Invalid URI \"" + text + "\": " + why);
}

}  // namespace

Uri Uri::Build(const std::string& text) {
    return Parse(text.find("://") == std::string::npos ? "http://" + text : text);
}

Uri Uri::Parse(const std::string& text) {
    // The rest of the parser can then assume no spaces, line breaks or other control characters.
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) Invalid(text, "it contains a space or a control character");
    }
    const auto schemeEnd = text.find("://");
    if (schemeEnd == std::string::npos || schemeEnd == 0) Invalid(text, "the scheme is missing");
    Uri uri;
    uri.scheme_ = Lower(text.substr(0, schemeEnd));
    if (uri.scheme_ != "http" && uri.scheme_ != "https") Invalid(text, "only http and https are supported");

    const auto authorityStart = schemeEnd + 3;
    const auto authorityEnd = text.find_first_of("/?#", authorityStart);
    std::string authority = text.substr(
        authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    // A user name and password before the last @ are dropped and do not appear in ToString.
    if (const auto at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    std::string portText;
    // An IPv6 address contains colons itself, so the port is looked for only after the closing
    // bracket: "[::1]:80" gives host "[::1]" and port 80.
    if (!authority.empty() && authority.front() == '[') {
        const auto close = authority.find(']');
        if (close == std::string::npos) Invalid(text, "the IPv6 address is not closed");
        uri.host_ = authority.substr(0, close + 1);
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') Invalid(text, "unexpected text after the IPv6 address");
            portText = authority.substr(close + 2);
        }
    } else if (const auto colon = authority.rfind(':'); colon != std::string::npos) {
        uri.host_ = authority.substr(0, colon);
        portText = authority.substr(colon + 1);
    } else {
        uri.host_ = authority;
    }
    if (uri.host_.empty()) Invalid(text, "the host is missing");
    uri.host_ = Lower(uri.host_);
    // An empty port, as in "host:", counts as none.
    if (!portText.empty()) {
        // Five digits at most keep stoi from overflowing before the range test.
        if (portText.size() > 5 ||
            !std::all_of(portText.begin(), portText.end(), [](unsigned char c) { return std::isdigit(c); })) {
            Invalid(text, "the port is not a number");
        }
        uri.port_ = std::stoi(portText);
        if (uri.port_ > 65535) Invalid(text, "the port is out of range");
    }
    uri.path_ = authorityEnd == std::string::npos ? "/" : text.substr(authorityEnd);
    if (uri.path_.front() != '/') uri.path_ = "/" + uri.path_;
    if (const auto hash = uri.path_.find('#'); hash != std::string::npos) uri.path_.erase(hash);
    return uri;
}

std::string Uri::Authority() const { return port_ < 0 ? host_ : host_ + ":" + std::to_string(port_); }

std::string Uri::ToString() const { return scheme_ + "://" + Authority() + path_; }

}  // namespace Modules::Network
