#pragma once
// Raw loopback listeners for transport faults an HTTP server cannot show: a server that
// accepts and never answers, one whose accept queue is full so connecting hangs, a port
// where nothing listens, and a server that answers with scripted raw bytes.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/platform/HttpClient.h"

namespace loopback {

inline sockaddr_in LoopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    return address;
}

// A TCP socket bound to a free port of 127.0.0.1 (not yet listening); the port goes to `port`.
inline int BindLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = LoopbackAddress(0);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) throw std::runtime_error("bind");
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    return fd;
}

class Listener {
public:
    // backlog 0 plus a few pending connections fills the accept queue: later SYNs are dropped.
    explicit Listener(bool fullQueue) {
        fd_ = BindLoopback(port_);
        ::listen(fd_, fullQueue ? 0 : 64);
        if (fullQueue) {
            sockaddr_in address = LoopbackAddress(port_);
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

// Answers each connection on 127.0.0.1, one at a time, by a script of raw writes: for answers
// that a well-behaved server library will not send. Every loop ends by itself: a write gives
// up when the client is gone, when the server stops, or after a few seconds without progress.
class RawServer {
public:
    class Connection {
    public:
        // The request head as received (request line and headers).
        const std::string& Request() const { return request_; }
        // Writes all bytes; false once the client has gone or the server is stopping.
        bool Send(std::string_view bytes) {
            while (!bytes.empty()) {
                if (stopping_) return false;
                pollfd p{fd_, POLLOUT, 0};
                const int ready = ::poll(&p, 1, 100);
                if (ready < 0) return false;
                if (ready == 0) {
                    if (++idlePolls_ > 50) return false;  // the client stopped reading
                    continue;
                }
                idlePolls_ = 0;
                const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
                if (n <= 0) return false;
                bytes.remove_prefix(static_cast<std::size_t>(n));
                sent_ += static_cast<std::size_t>(n);
            }
            return true;
        }
        std::size_t Sent() const { return sent_; }

    private:
        friend class RawServer;
        Connection(int fd, const std::atomic<bool>& stopping) : fd_(fd), stopping_(stopping) {}
        int fd_;
        const std::atomic<bool>& stopping_;
        std::string request_;
        std::size_t sent_ = 0;
        int idlePolls_ = 0;
    };
    using Script = std::function<void(Connection&)>;

    explicit RawServer(Script script) : script_(std::move(script)) {
        fd_ = BindLoopback(port_);
        ::listen(fd_, 64);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        stopping_ = true;
        thread_.join();
        ::close(fd_);
    }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    std::string Domain() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string Url(const std::string& path) const { return "http://" + Domain() + path; }
    // Bytes written to clients so far.
    std::size_t Sent() const { return sent_; }

private:
    void Serve() {
        while (!stopping_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) continue;
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) continue;
            Connection connection(client, stopping_);
            if (ReadHead(client, connection.request_)) script_(connection);
            sent_ += connection.Sent();
            ::shutdown(client, SHUT_WR);
            ::close(client);
        }
    }
    // Reads up to the blank line that ends the request head (the tests send no large bodies).
    bool ReadHead(int client, std::string& head) {
        char buffer[4096];
        for (int waits = 0; waits < 40 && !stopping_;) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0) {
                ++waits;
                continue;
            }
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0) return false;
            head.append(buffer, static_cast<std::size_t>(n));
            if (head.find("\r\n\r\n") != std::string::npos) return true;
        }
        return false;
    }

    Script script_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> sent_{0};
    std::thread thread_;
};

// Polls the client until the condition holds or the deadline passes.
inline bool PumpUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        engine::HttpClient::Poll();
        engine::HttpClient::Wait(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace loopback
