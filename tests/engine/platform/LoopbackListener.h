#pragma once
// Raw loopback listeners for transport faults an HTTP server cannot show: a server that
// accepts and never answers, one whose accept queue is full so connecting hangs, and a port
// where nothing listens.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace loopback {

class Listener {
public:
    // backlog 0 plus a few pending connections fills the accept queue: later SYNs are dropped.
    explicit Listener(bool fullQueue) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        ::listen(fd_, fullQueue ? 0 : 64);
        if (fullQueue) {
            for (int i = 0; i < 3; ++i) {
                const int s = ::socket(AF_INET, SOCK_STREAM, 0);
                ::fcntl(s, F_SETFL, O_NONBLOCK);
                ::connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address);
                fillers_.push_back(s);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~Listener() {
        for (int s : fillers_) ::close(s);
        ::close(fd_);
    }
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    int Port() const { return port_; }

private:
    int fd_ = -1;
    int port_ = 0;
    std::vector<int> fillers_;
};

// A port that was free a moment ago: connecting to it is refused.
inline int ClosedPort() {
    Listener probe(false);
    return probe.Port();
}

// Polls the client until the condition holds or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::HttpClient::Poll();
        engine::HttpClient::Wait(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace loopback
