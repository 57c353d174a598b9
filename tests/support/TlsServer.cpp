/*
 * Runs a small HTTPS server inside the test process, with a certificate built in memory when the
 * server is constructed. The constructor makes keys and certificates, loads them into one SSL_CTX,
 * opens a loopback listener and last starts the acceptor thread. serve() hands each accepted
 * socket to a worker thread running answer(), which tries the handshake and sends a fixed page if
 * a request arrives. The workers share the context, so the destructor joins the threads before
 * freeing it.
 */
#include "TlsServer.h"

#include <memory>
#include <stdexcept>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zendrel::test {
namespace {

// With these deleters a half-built certificate or its key is freed when a later step throws.
struct FreeKey {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
using Key = std::unique_ptr<EVP_PKEY, FreeKey>;
using Certificate = std::unique_ptr<X509, FreeCertificate>;

Key newKey() {
    Key key(EVP_EC_gen("P-256"));
    if (!key) throw std::runtime_error("no key for the test certificate");
    return key;
}

void addExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) throw std::runtime_error("bad certificate extension");
    // The certificate takes a copy, appended because of the -1, so this function still owns
    // extension and must free it.
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for subject's common name and the alternative names given, signed by issuer
// (itself when none), valid from daysFrom to daysTo from now.
Certificate newCertificate(const char* commonName, const char* altNames, EVP_PKEY* key,
                           X509* issuer, EVP_PKEY* issuerKey, long daysFrom, long daysTo,
                           bool authority) {
    Certificate certificate(X509_new());
    static long serial = 1;
    // Versions count from zero: 2 means X.509 v3, the version that permits extensions.
    X509_set_version(certificate.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate.get()), ++serial);
    // Offsets are seconds from now: -10 days becomes -864000, and a negative daysTo gives a
    // certificate that has already expired.
    X509_gmtime_adj(X509_getm_notBefore(certificate.get()), daysFrom * 86400);
    X509_gmtime_adj(X509_getm_notAfter(certificate.get()), daysTo * 86400);
    X509_set_pubkey(certificate.get(), key);
    X509_NAME* name = X509_get_subject_name(certificate.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // The subject must be filled in by now, because a self-signed certificate takes its own
    // subject as issuer.
    X509_set_issuer_name(certificate.get(), issuer ? X509_get_subject_name(issuer)
                                                   : X509_get_subject_name(certificate.get()));
    X509* signer = issuer ? issuer : certificate.get();
    addExtension(certificate.get(), signer, NID_basic_constraints,
                 authority ? "critical,CA:TRUE" : "CA:FALSE");
    if (altNames) addExtension(certificate.get(), signer, NID_subject_alt_name, altNames);
    // The signature covers the fields set above, so any change after this would invalidate it.
    if (!X509_sign(certificate.get(), issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("cannot sign the test certificate");
    return certificate;
}

} // namespace

TlsServer::TlsServer(CertificateKind kind) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    context_ = context;
    const Key key = newKey();
    const Key authorityKey = newKey();
    // Valid for 30 days already, longer than the expired certificate's 10, so that one differs
    // from the untrustedAuthority one in its dates alone.
    const Certificate authorityCertificate =
        newCertificate(authority, nullptr, authorityKey.get(), nullptr, nullptr, -30, 30, true);
    Certificate certificate;
    switch (kind) {
    case CertificateKind::selfSigned:
        certificate =
            newCertificate("127.0.0.1", "IP:127.0.0.1", key.get(), nullptr, nullptr, -1, 30, false);
        break;
    case CertificateKind::otherHost:
        certificate = newCertificate("other.example", "DNS:other.example", key.get(),
                                     authorityCertificate.get(), authorityKey.get(), -1, 30, false);
        break;
    case CertificateKind::untrustedAuthority:
        certificate = newCertificate("127.0.0.1", "IP:127.0.0.1", key.get(),
                                     authorityCertificate.get(), authorityKey.get(), -1, 30, false);
        break;
    case CertificateKind::expired:
        certificate =
            newCertificate("127.0.0.1", "IP:127.0.0.1", key.get(), authorityCertificate.get(),
                           authorityKey.get(), -10, -1, false);
        break;
    }
    // The context takes its own references, so the local owners may let go when the constructor
    // ends. The key comes second and is checked against the certificate already loaded.
    if (SSL_CTX_use_certificate(context, certificate.get()) != 1 ||
        SSL_CTX_use_PrivateKey(context, key.get()) != 1)
        throw std::runtime_error("the test server cannot use its certificate");
    if (kind != CertificateKind::selfSigned)
        SSL_CTX_add1_chain_cert(context, authorityCertificate.get());

    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
        throw std::runtime_error("the test TLS server cannot listen");
    // sin_port was zero at bind, so the system chose a free port; it is read back here for url().
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    // Started last, since the threads read listener_ and context_. Clients that connect before it
    // runs wait in the listen queue.
    acceptor_ = std::thread([this] { serve(); });
}

TlsServer::~TlsServer() {
    // Set before the shutdown, so that an acceptor woken by it finds the loop's condition false.
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    // serve() joins its workers before it returns, so after this no thread uses the listener or
    // the context.
    acceptor_.join();
    ::close(listener_);
    SSL_CTX_free(static_cast<SSL_CTX*>(context_));
}

std::string TlsServer::url(const std::string& path) const {
    return "https://127.0.0.1:" + std::to_string(port_) + path;
}

// Each connection in a thread of its own, as the engine may open more than one at a time: the
// handshake, which the engine breaks off, and, were it to go on, a page.
void TlsServer::serve() {
    while (!stopping_) {
        pollfd waiting{listener_, POLLIN, 0};
        // The 100 ms limit lets the loop look at stopping_ again even when nobody connects.
        if (::poll(&waiting, 1, 100) <= 0) continue;
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Counted before the handshake, so a connection the client breaks off counts too.
        ++connections_;
        workers_.emplace_back([this, client] { answer(client); });
    }
    for (std::thread& worker : workers_)
        worker.join();
}

void TlsServer::answer(int client) {
    // A client that falls silent makes a read fail after 5 seconds, which keeps the destructor's
    // join from hanging on it.
    timeval limit{5, 0};
    ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    SSL* connection = SSL_new(static_cast<SSL_CTX*>(context_));
    SSL_set_fd(connection, client);
    if (SSL_accept(connection) == 1) {
        char request[4096];
        // A completed handshake alone does not count as asking: asked_ rises once decrypted
        // request bytes have arrived.
        if (SSL_read(connection, request, sizeof request) > 0) {
            ++asked_;
            const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                       "Content-Length: 6\r\nConnection: close\r\n\r\nsecret";
            SSL_write(connection, answer.data(), static_cast<int>(answer.size()));
        }
        SSL_shutdown(connection);
    }
    SSL_free(connection);
    // SSL_free leaves the descriptor open, as SSL_set_fd does not hand over its ownership, so it
    // is closed separately.
    ERR_clear_error();
    ::close(client);
}

} // namespace zendrel::test
