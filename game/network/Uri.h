#pragma once
// A parsed absolute http(s) URL: scheme, host, optional port, path and query.
#include <string>

namespace Modules::Network {

class Uri {
public:
    // Parses "scheme://host[:port][/path][?query]"; fails with a format error otherwise.
    static Uri Parse(const std::string& text);
    // Like Parse, but a text without a scheme is taken as "http://" + text.
    static Uri Build(const std::string& text);

    const std::string& Scheme() const { return scheme_; }
    const std::string& Host() const { return host_; }  // lower case, without the port
    int Port() const { return port_; }                 // -1 when the text names none
    // Host and, when the text names one, ":" and the port: how the backend domains are written.
    std::string Authority() const;
    const std::string& PathAndQuery() const { return path_; }
    std::string ToString() const;

private:
    std::string scheme_;
    std::string host_;
    int port_ = -1;
    std::string path_;
};

}  // namespace Modules::Network
