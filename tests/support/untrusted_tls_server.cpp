// The loopback https server with a self-signed certificate.
#include "support/untrusted_tls_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

// The deleters free each OpenSSL object together with tls_. If the constructor throws part-way,
// whatever was already created is still freed.
struct UntrustedTlsServer::Tls {
    struct FreeKey {
        void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
    };
    struct FreeCert {
        void operator()(X509* c) const { X509_free(c); }
    };
    struct FreeCtx {
        void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
    };
    std::unique_ptr<EVP_PKEY, FreeKey> key;
    std::unique_ptr<X509, FreeCert> cert;
    std::unique_ptr<SSL_CTX, FreeCtx> ctx;
};

UntrustedTlsServer::UntrustedTlsServer()
    : tls_(std::make_unique<Tls>())
{
    // A fresh P-256 key is made for every server, so no two servers share a certificate.
    tls_->key.reset(EVP_EC_gen("P-256"));
    tls_->cert.reset(X509_new());
    tls_->ctx.reset(SSL_CTX_new(TLS_server_method()));
    if (!tls_->key || !tls_->cert || !tls_->ctx)
        throw std::runtime_error("openssl set-up failed");
    X509* cert = tls_->cert.get();
    // The certificate has serial 1 and is valid from now for 3600 seconds, which covers the length
    // of a test.
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), 0);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, tls_->key.get());
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(
        name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    if (X509_sign(cert, tls_->key.get(), EVP_sha256()) == 0 || SSL_CTX_use_certificate(tls_->ctx.get(), cert) != 1
        || SSL_CTX_use_PrivateKey(tls_->ctx.get(), tls_->key.get()) != 1)
        throw std::runtime_error("self-signed certificate failed");

    // sin_port is left at zero, so the system picks a free loopback port. getsockname then reads
    // back which port it chose.
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0
        || ::listen(listen_fd_, 4) != 0 || getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0)
        throw std::runtime_error("listen failed");
    port_ = ntohs(addr.sin_port);
    // The thread is started last, because run() uses listen_fd_, which must already be listening.
    thread_ = std::thread([this] { run(); });
}

UntrustedTlsServer::~UntrustedTlsServer()
{
    // run() checks stop_ at least every 50 ms, so join returns soon after. The socket is closed
    // only after join, so the thread never polls a closed descriptor.
    stop_ = true;
    thread_.join();
    ::close(listen_fd_);
}

void UntrustedTlsServer::run()
{
    while (!stop_) {
        pollfd p { listen_fd_, POLLIN, 0 };
        if (::poll(&p, 1, 50) <= 0)
            continue;
        int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        timeval limit { 5, 0 }; // a client that stalls cannot hold the server past the test
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        SSL* ssl = SSL_new(tls_->ctx.get());
        SSL_set_fd(ssl, fd);
        // A handshake is counted before it is attempted, so connections whose client refuses the
        // certificate are counted as well.
        ++handshakes_;
        if (SSL_accept(ssl) == 1) {
            // The body "trusted" is the 7 bytes given in Content-Length. Using sizeof - 1 leaves
            // out the string's terminating NUL.
            static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\ntrusted";
            SSL_write(ssl, answer, sizeof answer - 1);
            SSL_shutdown(ssl);
        }
        SSL_free(ssl);
        ::close(fd);
    }
}

} // namespace testing_support
