/*
 * Serves canned HTTP answers over a loopback socket, so download code can be run against known
 * bodies, failures, redirects and slow transfers. One thread polls the listening socket and starts
 * a thread per connection, which reads a request, copies the matching route and sends it. The
 * route table, the thread list and the waits between pieces share one mutex, while the stop flag
 * is atomic so that blocked loops can check it without locking. Routes may be added or replaced
 * while connections are being served.
 */
#include "LocalHttpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace audio_test {
namespace {

// Bounds how long a blocked poll or send can overlook the stop flag. It also fills a `tv_usec`
// field as 50 * 1000, so it has to stay below 1000.
constexpr int kPollMs = 50;
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

const char* reasonPhrase(int status) {
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

std::shared_ptr<const std::vector<std::uint8_t>> textBody(const std::string& text) {
    return std::make_shared<const std::vector<std::uint8_t>>(text.begin(), text.end());
}

}  // namespace

LocalHttpServer::LocalHttpServer() {
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listenFd_ < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; `getsockname` then reads the chosen one back into
    // `addr`.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listenFd_, 16) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        // Saved before `close`, which may overwrite `errno`. The destructor does not run for a
        // constructor that throws, so the socket is closed here.
        const std::string reason = std::strerror(errno);
        ::close(listenFd_);
        throw std::runtime_error("cannot listen on 127.0.0.1: " + reason);
    }
    port_ = ntohs(addr.sin_port);
    // Started last, because the loop uses `listenFd_` and a throw above must not leave a running
    // thread behind.
    acceptThread_ = std::thread([this] { acceptLoop(); });
}

LocalHttpServer::~LocalHttpServer() {
    {
        // Setting the flag under the mutex keeps `pause` from missing the wake-up between testing
        // the flag and going to sleep.
        std::lock_guard lock(mutex_);
        stopping_.store(true);
    }
    wake_.notify_all();
    acceptThread_.join();
    // No thread is added once the accept loop has ended.
    for (std::thread& t : connections_) t.join();
    ::close(listenFd_);
}

void LocalHttpServer::serve(const std::string& path, std::vector<std::uint8_t> bytes) {
    serveSlowly(path, std::move(bytes), 0, std::chrono::milliseconds(0));
}

void LocalHttpServer::serveSlowly(const std::string& path, std::vector<std::uint8_t> bytes, std::size_t chunkBytes,
                                  std::chrono::milliseconds delay) {
    Route r;
    // The bytes become an immutable shared buffer, so copying a route for each connection does not
    // copy its body.
    r.body = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    r.chunkBytes = chunkBytes;
    r.delay = delay;
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
}

void LocalHttpServer::fail(const std::string& path, int status) {
    Route r;
    r.status = status;
    r.body = textBody(std::to_string(status) + " " + reasonPhrase(status) + "\n");
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
}

void LocalHttpServer::redirect(const std::string& path, const std::string& target) {
    Route r;
    r.status = 302;
    // A local target such as "/b" becomes an absolute URL with this server's port; anything else
    // is sent as given.
    r.location = target.starts_with("/") ? url(target) : target;
    r.body = textBody("");
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(r);
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

LocalHttpServer::Route LocalHttpServer::routeFor(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = routes_.find(path);
    // Returns a copy, so the lock is not held during a slow send and replacing the route leaves
    // answers already under way unchanged.
    if (it != routes_.end()) return it->second;
    Route missing;
    missing.status = 404;
    missing.body = textBody("404 Not Found\n");
    return missing;
}

void LocalHttpServer::acceptLoop() {
    while (!stopping_.load()) {
        pollfd p{listenFd_, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        // A client that stops reading must not hold a send (and the destructor) forever.
        timeval timeout{0, kPollMs * 1000};
        ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
        std::lock_guard lock(mutex_);
        connections_.emplace_back([this, fd] {
            answer(fd);
            ::close(fd);
        });
    }
}

void LocalHttpServer::answer(int fd) {
    std::string request;
    while (request.find("\r\n\r\n") == std::string::npos) {
        // The size is checked before each read, so a request can pass the limit by at most one
        // buffer.
        if (stopping_.load() || request.size() > kMaxRequestBytes) return;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, kPollMs) <= 0) continue;
        char buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        if (n <= 0) return;
        request.append(buf, static_cast<std::size_t>(n));
    }
    const std::string line = request.substr(0, request.find("\r\n"));
    const auto firstSpace = line.find(' ');
    const auto secondSpace = line.find(' ', firstSpace + 1);
    const std::string method = line.substr(0, firstSpace);
    // For "GET /a.mp3?x=1 HTTP/1.1" the spaces are at 3 and 14, giving the 10 characters
    // "/a.mp3?x=1"; the next line cuts that to "/a.mp3".
    std::string path = firstSpace == std::string::npos ? "" : line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    path = path.substr(0, path.find('?'));

    Route route = routeFor(path);
    if (method != "GET") {
        // Starting from a fresh route drops the found route's redirect target and pacing.
        route = Route{};
        route.status = 405;
        route.body = textBody("405 Method Not Allowed\n");
    }
    const std::vector<std::uint8_t>& body = *route.body;
    std::string head = "HTTP/1.1 " + std::to_string(route.status) + " " + reasonPhrase(route.status) + "\r\n";
    head += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    if (!route.location.empty()) head += "Location: " + route.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    if (!sendAll(fd, reinterpret_cast<const std::uint8_t*>(head.data()), head.size())) {
        ++hangUps_;
        return;
    }
    // A 2500-byte body with pieces of 1000 goes out as 1000, 1000 and 500, with two pauses. An
    // empty body makes `chunk` 0, but then the loop never runs.
    const std::size_t chunk = route.chunkBytes > 0 ? route.chunkBytes : body.size();
    for (std::size_t sent = 0; sent < body.size(); sent += chunk) {
        if (sent > 0 && !pause(route.delay)) return;
        if (!sendAll(fd, body.data() + sent, std::min(chunk, body.size() - sent))) {
            ++hangUps_;
            return;
        }
    }
}

bool LocalHttpServer::sendAll(int fd, const std::uint8_t* data, std::size_t size) const {
    std::size_t done = 0;
    while (done < size) {
        // `MSG_NOSIGNAL` turns a closed peer into an error return instead of a SIGPIPE that would
        // end the test process.
        const ssize_t n = ::send(fd, data + done, size - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) && !stopping_.load()) {
            // The send timeout shows up as EAGAIN, so a slow reader is retried until the server
            // stops.
            continue;
        } else {
            return false;
        }
    }
    return true;
}

bool LocalHttpServer::pause(std::chrono::milliseconds delay) {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, so other connections can look up routes meanwhile.
    return !wake_.wait_for(lock, delay, [this] { return stopping_.load(); });
}

}  // namespace audio_test
