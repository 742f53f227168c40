// The loopback HTTP server used by download tests.
#include "support/local_http_server.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <string_view>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

LocalHttpServer::LocalHttpServer()
{
    // SOCK_CLOEXEC keeps the listening socket out of any program the test process starts.
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0)
        throw std::runtime_error("socket failed");
    int one = 1;
    setsockopt(listen_fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose a free port, which getsockname then reads back into port_.
    addr.sin_port = 0;
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 16) != 0)
        throw std::runtime_error("bind/listen failed");
    socklen_t len = sizeof addr;
    getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, once the socket and port_ are ready.
    thread_ = std::thread([this] { run(); });
}

LocalHttpServer::~LocalHttpServer()
{
    // The thread checks stop_ at least every 50 ms while idle and every 10 ms while delaying, so
    // the join returns soon.
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(listen_fd_);
}

void LocalHttpServer::serve(const std::string& path, Route route)
{
    std::lock_guard lock(mutex_);
    // Replaces any route already served at that path.
    routes_[path] = std::move(route);
}

void LocalHttpServer::redirect(const std::string& path, const std::string& location)
{
    std::lock_guard lock(mutex_);
    routes_[path] = Route { 302, "", 0 };
    locations_[path] = location;
}

std::string LocalHttpServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalHttpServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

bool LocalHttpServer::waitforrequests(std::size_t count, std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Checks every 10 ms rather than waiting on a condition, since run() signals nothing.
    while (true) {
        {
            std::lock_guard lock(mutex_);
            if (requests_.size() >= count)
                return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

void LocalHttpServer::run()
{
    // Connections are handled one after another, so a delayed answer holds back every later
    // client.
    while (!stop_) {
        pollfd p { listen_fd_, POLLIN, 0 };
        // The 50 ms timeout lets the loop see stop_ even when nobody connects.
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::string request;
        char buf[4096];
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Reads only until the blank line that ends the headers, giving up after 5 seconds; any
        // request body is left unread.
        while (request.find("\r\n\r\n") == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd q { fd, POLLIN, 0 };
            if (::poll(&q, 1, 50) <= 0)
                continue;
            ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            request.append(buf, static_cast<std::size_t>(n));
        }
        std::string target;
        // The target is the request line's second word: "GET /a HTTP/1.1" gives "/a". A request
        // with no space gives an empty target, which is still recorded and gets a 404.
        if (auto sp = request.find(' '); sp != std::string::npos) {
            auto sp2 = request.find(' ', sp + 1);
            target = request.substr(sp + 1, sp2 == std::string::npos ? std::string::npos : sp2 - sp - 1);
        }
        Route route { 404, "not found", 0 };
        std::string location;
        {
            std::lock_guard lock(mutex_);
            // Every target is recorded, including unknown ones, so requests() also shows paths
            // that got a 404.
            requests_.push_back(target);
            if (auto it = routes_.find(target); it != routes_.end())
                route = it->second;
            if (auto it = locations_.find(target); it != locations_.end())
                location = it->second;
        }
        // Timed by the clock, not by counting sleeps, which a loaded machine stretches.
        const auto answer_at = std::chrono::steady_clock::now() + std::chrono::milliseconds(route.delay_ms);
        // A stop cuts the delay short, so destruction does not wait out a long delay_ms.
        while (!stop_ && std::chrono::steady_clock::now() < answer_at)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Content-Length is always the full body size. For example, a 1000-byte body with
        // cut_after 400 announces 1000 bytes but sends 400, so the client sees the connection end
        // early.
        const std::string head = "HTTP/1.1 " + std::to_string(route.status)
            + " X\r\nContent-Length: " + std::to_string(route.body.size())
            + (location.empty() ? std::string() : "\r\nLocation: " + location) + "\r\nConnection: close\r\n\r\n";
        const std::string body = route.body.substr(0, route.cut_after);
        auto sendall = [fd](std::string_view bytes) {
            std::size_t done = 0;
            while (done < bytes.size()) {
                // MSG_NOSIGNAL makes a send to a client that has gone away return an error instead
                // of raising SIGPIPE.
                ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                done += static_cast<std::size_t>(n);
            }
            return true;
        };
        if (route.chunk_bytes == 0) {
            sendall(head + body);
        } else if (sendall(head)) {
            // Chunks are sent while the server is running; stop_ or a failed send ends the trickle
            // early.
            for (std::size_t at = 0; at < body.size() && !stop_; at += route.chunk_bytes) {
                if (!sendall(std::string_view(body).substr(at, route.chunk_bytes)))
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(route.chunk_delay_ms));
            }
        }
        ::close(fd);
    }
}

} // namespace testing_support
