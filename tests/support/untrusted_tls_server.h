// An https server on 127.0.0.1 whose certificate no client trusts, for the tests of a refused certificate.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace testing_support {

// Its certificate is self-signed, made afresh for each server, so every handshake ends in the client's refusal of
// the certificate. A client that accepted it anyway would get a page of 200 "trusted".
class UntrustedTlsServer {
public:
    UntrustedTlsServer();
    ~UntrustedTlsServer();
    UntrustedTlsServer(const UntrustedTlsServer&) = delete;
    UntrustedTlsServer& operator=(const UntrustedTlsServer&) = delete;

    // "https://127.0.0.1:PORT" + path.
    std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
    // The handshakes begun so far: one per connection that reached the server.
    int handshakes() const { return handshakes_; }

private:
    struct Tls; // the key, the certificate and the server context
    void run();
    std::unique_ptr<Tls> tls_;
    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_ { false };
    std::atomic<int> handshakes_ { 0 };
    std::thread thread_;
};

} // namespace testing_support
