#pragma once

// A TLS server on 127.0.0.1 with a certificate made for the test, of a kind the engine must
// refuse. The certificates are made when the server starts: a key of their own, and an
// authority of the test's own where one signs them, which nothing trusts.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace zendrel::test {

enum class CertificateKind {
    selfSigned,         // for 127.0.0.1, signed with its own key
    otherHost,          // for other.example, by the test's authority
    untrustedAuthority, // for 127.0.0.1, by the test's authority
    expired,            // for 127.0.0.1, by the test's authority, valid until yesterday
};

class TlsServer {
  public:
    explicit TlsServer(CertificateKind kind);
    ~TlsServer();
    TlsServer(const TlsServer&) = delete;
    TlsServer& operator=(const TlsServer&) = delete;

    std::string url(const std::string& path) const;
    // The name of the test's authority, which issues every certificate but the self-signed one.
    static constexpr const char* authority = "Zendrel Test Authority";
    // Connections that got as far as asking for a page, which none should.
    int pagesAsked() const { return asked_; }
    int connections() const { return connections_; }

  private:
    void serve();
    void answer(int client);

    void* context_ = nullptr; // SSL_CTX
    int listener_ = -1;
    std::uint16_t port_ = 0;
    std::atomic<int> asked_{0}, connections_{0};
    std::atomic<bool> stopping_{false};
    std::thread acceptor_;
    std::vector<std::thread> workers_; // the acceptor's own
};

} // namespace zendrel::test
