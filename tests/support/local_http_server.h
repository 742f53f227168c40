// A small HTTP server on 127.0.0.1 for tests: serves fixed bodies by path from a thread of its own.
#pragma once

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

struct Route {
    int status = 200;
    std::string body;
    int delay_ms = 0; // waits this long before answering (for timeouts)
    // Sends only this many bytes of the body after a header announcing all of it, then closes (a connection
    // that drops part-way).
    std::size_t cut_after = std::string::npos;
    // Sends the body this many bytes at a time with `chunk_delay_ms` between them (an answer that trickles in);
    // 0 sends it at once.
    std::size_t chunk_bytes = 0;
    int chunk_delay_ms = 0;
};

class LocalHttpServer {
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    void serve(const std::string& path, Route route);
    // Answers `path` with a 302 whose Location header is `location`.
    void redirect(const std::string& path, const std::string& location);
    // "http://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const;
    // Every request target received, in order.
    std::vector<std::string> requests() const;
    // The server answers one connection at a time, so a client that gave up on a slow answer may have its next
    // request still queued: waits until `count` requests have arrived or `limit` has passed.
    bool waitforrequests(std::size_t count, std::chrono::milliseconds limit) const;

private:
    void run();
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    mutable std::mutex mutex_;
    std::map<std::string, Route> routes_;
    std::map<std::string, std::string> locations_;
    std::vector<std::string> requests_;
    std::thread thread_;
};

} // namespace testing_support
