#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace audio_test {

// A small HTTP/1.1 server on 127.0.0.1 (an ephemeral port) for download tests. Answers GET
// with Content-Length and closes each connection after its answer. Routes are added by the
// test; an unknown path gets 404. Each connection is served on its own thread; the destructor
// stops them all and joins.
class LocalHttpServer {
public:
    // Throws std::runtime_error when no socket can be bound.
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void serve(const std::string& path, std::vector<std::uint8_t> bytes);
    // The body in pieces of `chunkBytes`, waiting `delay` before each piece after the first.
    void serveSlowly(const std::string& path, std::vector<std::uint8_t> bytes, std::size_t chunkBytes,
                     std::chrono::milliseconds delay);
    void fail(const std::string& path, int status);
    void redirect(const std::string& path, const std::string& target);

    // "http://127.0.0.1:<port><path>"
    std::string url(const std::string& path) const;
    int port() const { return port_; }
    // Answers the client hung up on before their last byte.
    int hangUps() const { return hangUps_.load(); }

private:
    struct Route {
        int status = 200;
        std::shared_ptr<const std::vector<std::uint8_t>> body;
        std::string location;
        std::size_t chunkBytes = 0;  // 0: all at once
        std::chrono::milliseconds delay{0};
    };

    void acceptLoop();
    void answer(int fd);
    Route routeFor(const std::string& path) const;
    bool sendAll(int fd, const std::uint8_t* data, std::size_t size) const;
    // False when the server stops first.
    bool pause(std::chrono::milliseconds delay);

    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> hangUps_{0};
    mutable std::mutex mutex_;  // routes_, connections_
    std::condition_variable wake_;
    std::map<std::string, Route> routes_;
    std::vector<std::thread> connections_;
    std::thread acceptThread_;
};

}  // namespace audio_test
