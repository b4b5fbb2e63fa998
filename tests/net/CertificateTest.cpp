// Certificate validation is on: an HTTPS server on 127.0.0.1 with a self-signed certificate,
// made here with OpenSSL, is refused before any request is sent.
#include <gtest/gtest.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <thread>

#include "platform/net/CurlHttpBackend.h"
#include "platform/net/testing/LoopbackSocket.h"

namespace engine {
namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct CertFree {
    void operator()(X509* cert) const { X509_free(cert); }
};
struct ContextFree {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
};

// Accepts one connection and attempts the TLS handshake with a self-signed certificate.
class SelfSignedTlsServer {
public:
    SelfSignedTlsServer() {
        key_.reset(EVP_EC_gen("P-256"));
        cert_.reset(X509_new());
        X509_set_version(cert_.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_.get()), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert_.get()), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_.get()), 3600);
        X509_set_pubkey(cert_.get(), key_.get());
        X509_NAME* name = X509_get_subject_name(cert_.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        X509_set_issuer_name(cert_.get(), name);
        X509_sign(cert_.get(), key_.get(), EVP_sha256());
        context_.reset(SSL_CTX_new(TLS_server_method()));
        SSL_CTX_use_certificate(context_.get(), cert_.get());
        SSL_CTX_use_PrivateKey(context_.get(), key_.get());

        const auto listener = engine::testing::ListenOnLoopback("SelfSignedTlsServer", 4);
        listenFd_ = listener.fd;
        port_ = listener.port;
        thread_ = std::thread([this] { Serve(); });
    }
    ~SelfSignedTlsServer() {
        ::shutdown(listenFd_, SHUT_RDWR);
        thread_.join();
        ::close(listenFd_);
    }

    std::uint16_t port() const { return port_; }
    bool handshakeSucceeded() const { return handshakeSucceeded_; }

private:
    void Serve() {
        int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) {
            return;
        }
        std::unique_ptr<SSL, SslFree> ssl(SSL_new(context_.get()));
        SSL_set_fd(ssl.get(), fd);
        handshakeSucceeded_ = SSL_accept(ssl.get()) == 1;
        if (handshakeSucceeded_) {
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
            SSL_write(ssl.get(), answer, sizeof answer - 1);
            SSL_shutdown(ssl.get());
        }
        ssl.reset();
        ::close(fd);
    }

    std::unique_ptr<EVP_PKEY, KeyFree> key_;
    std::unique_ptr<X509, CertFree> cert_;
    std::unique_ptr<SSL_CTX, ContextFree> context_;
    int listenFd_ = -1;
    std::uint16_t port_ = 0;
    std::thread thread_;
    std::atomic<bool> handshakeSucceeded_{false};
};

TEST(Certificates, ASelfSignedServerIsRefused) {
    SelfSignedTlsServer server;
    CurlHttpBackend backend;
    auto options =
        HttpRequestOptions::Get("https://127.0.0.1:" + std::to_string(server.port()) + "/version");
    options.timeout = std::chrono::seconds(10);
    HttpResult result = backend.Fetch(options);
    EXPECT_EQ(result.outcome, HttpOutcome::ConnectionError);
    EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
    EXPECT_TRUE(result.body.empty());
    EXPECT_FALSE(server.handshakeSucceeded());
}

}  // namespace
}  // namespace engine
