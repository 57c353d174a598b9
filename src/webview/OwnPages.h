#pragma once

// The program's own pages, shown by the view in place of a page it cannot show.
#include <string>
#include <vector>

typedef struct _GError GError;
typedef struct _GTlsCertificate GTlsCertificate;

namespace zendrel {

// A page of ours in place of the one at uri: a title, a heading, the page's address and, when
// given, a line of advice.
std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const char* advice = "");
// The same with paragraphs of plain text, each escaped.
std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const std::vector<std::string>& paragraphs);

// In place of a page whose web process ended unexpectedly (it crashed, ran out of memory or
// was killed): it stopped, its address, and how to load it again.
std::string stoppedPage(const std::string& uri);

// What became of a load that failed, in the words the user is told.
enum class LoadFailureKind { notFound, refused, timedOut, badCertificate, refusedPort, other };

// Why a server's certificate was not accepted; several may hold at once.
struct CertificateFaults {
    bool expired = false;
    bool notYetValid = false;
    bool otherHost = false;
    bool untrustedAuthority = false;
    bool selfSigned = false;
    bool revoked = false;
    bool insecure = false;
    bool unchecked = false;
};

struct LoadFailure {
    LoadFailureKind kind = LoadFailureKind::other;
    std::string reason; // the engine's own words, told for a failure of no other kind
    CertificateFaults faults;
    std::string certificateHost, certificateIssuer;
};

// The failure of a load as the engine reports it.
LoadFailure loadFailureOf(const GError* error);
// A certificate the engine did not accept, with the faults it found (GTlsCertificateFlags).
LoadFailure certificateFailureOf(GTlsCertificate* certificate, unsigned faults);

// In place of a page that could not be loaded: its address, what happened in plain words and
// what the user can do. It offers no way past a certificate that is not valid.
std::string failurePage(const std::string& uri, const LoadFailure& failure);

} // namespace zendrel
