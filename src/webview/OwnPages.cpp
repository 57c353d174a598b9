/*
 * Builds the HTML of the notice pages and sorts failed loads into the kinds those pages explain.
 * An engine error goes through loadFailureOf, a refused certificate with its flags through
 * certificateFailureOf; both fill a LoadFailure, which failurePage turns into a heading and
 * paragraphs for noticePage. Text is escaped in noticePage, at the last step, so the strings
 * gathered before it stay plain. Nothing is kept between calls.
 */
#include "OwnPages.h"

#include "GOwned.h"

#include <gio/gio.h>

namespace zendrel {
namespace {

// The length -1 makes GLib read up to the first NUL, so whatever follows a NUL inside the text is
// left out of the page.
std::string escaped(const std::string& text) {
    return GText(g_markup_escape_text(text.c_str(), -1)).get();
}

// Takes over the GLib string it is given, which is freed on return; a null one yields the
// fallback, since a std::string cannot be built from null.
std::string textOr(char* owned, const char* otherwise) {
    GText text(owned);
    return text ? text.get() : otherwise;
}

// The names a certificate is for: its DNS names and addresses, else its subject.
std::string hostsOf(GTlsCertificate* certificate) {
    std::string hosts;
    const auto add = [&](const std::string& name) {
        if (!name.empty()) hosts += (hosts.empty() ? "" : ", ") + name;
    };
    if (GPtrArray* names = g_tls_certificate_get_dns_names(certificate)) {
        for (guint i = 0; i < names->len; ++i) {
            gsize size = 0;
            const auto* data = static_cast<const char*>(
                g_bytes_get_data(static_cast<GBytes*>(g_ptr_array_index(names, i)), &size));
            // The bytes carry no terminating NUL, so the size sets the length. Empty bytes may
            // come with a null pointer, which is replaced by "" here.
            add(std::string(data ? data : "", size));
        }
        g_ptr_array_unref(names);
    }
    if (GPtrArray* addresses = g_tls_certificate_get_ip_addresses(certificate)) {
        for (guint i = 0; i < addresses->len; ++i)
            add(GText(g_inet_address_to_string(G_INET_ADDRESS(g_ptr_array_index(addresses, i))))
                    .get());
        g_ptr_array_unref(addresses);
    }
    // Reached with hosts still empty when the certificate lists neither names nor addresses, or
    // only empty ones.
    if (hosts.empty()) add(textOr(g_tls_certificate_get_subject_name(certificate), ""));
    return hosts;
}

// The faults, as the ends of a sentence about the certificate.
std::vector<std::string> faultTexts(const CertificateFaults& faults) {
    std::vector<std::string> texts;
    if (faults.expired) texts.push_back("has expired");
    if (faults.notYetValid) texts.push_back("is not valid yet");
    if (faults.otherHost) texts.push_back("is for another host");
    // certificateFailureOf sets selfSigned only together with untrustedAuthority, so the narrower
    // fault is tested first and the two never both appear in the sentence.
    if (faults.selfSigned)
        texts.push_back("is self-signed: no authority vouches for it");
    else if (faults.untrustedAuthority)
        texts.push_back("is issued by an authority that is not trusted");
    if (faults.revoked) texts.push_back("has been revoked");
    if (faults.insecure) texts.push_back("uses an insecure algorithm");
    // The list is never empty, as failurePage puts it in the middle of a sentence. A TLS error
    // from loadFailureOf carries no faults and ends up here.
    if (faults.unchecked || texts.empty()) texts.push_back("could not be checked");
    return texts;
}

// Three parts read "has expired, is for another host and has been revoked": the last gap gets "
// and ", earlier ones a comma. A single part stands unchanged.
std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    return text;
}

} // namespace

// Title and heading go into the markup as they are, so they must be fixed texts free of markup
// characters; the address and the paragraphs are escaped.
std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const std::vector<std::string>& paragraphs) {
    std::string body;
    for (const std::string& paragraph : paragraphs)
        body += "<p>" + escaped(paragraph) + "</p>";
    return std::string("<!DOCTYPE html><html><head><meta charset='utf-8'><title>") + title +
           "</title></head><body style='font-family: sans-serif; margin: 2em'>"
           "<h1 style='font-size: 1.3em'>" +
           heading + "</h1><p style='color: #555; word-break: break-all'>" + escaped(uri) + "</p>" +
           body + "</body></html>";
}

std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const char* advice) {
    // Naming the vector type selects the overload above. Empty advice gives no paragraph at all;
    // advice must not be null, since its first character is read.
    return noticePage(title, heading, uri,
                      *advice ? std::vector<std::string>{advice} : std::vector<std::string>{});
}

std::string stoppedPage(const std::string& uri) {
    return noticePage("Page stopped", "This page stopped unexpectedly", uri,
                      "Refresh or open an address to load a page again.");
}

LoadFailure loadFailureOf(const GError* error) {
    LoadFailure failure;
    failure.reason = error && error->message ? error->message : "";
    // Without an error the kind stays other and the reason empty, which failurePage words as a
    // plain "The load failed."
    if (!error) return failure;
    // A lookup that failed only for the moment counts as not found too; the advice for that kind
    // therefore also mentions the network connection. Remaining resolver codes stay other and are
    // told by their reason.
    if (error->domain == G_RESOLVER_ERROR && (error->code == G_RESOLVER_ERROR_NOT_FOUND ||
                                              error->code == G_RESOLVER_ERROR_TEMPORARY_FAILURE))
        failure.kind = LoadFailureKind::notFound;
    else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED))
        failure.kind = LoadFailureKind::refused;
    else if (g_error_matches(error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT))
        failure.kind = LoadFailureKind::timedOut;
    else if (error->domain == G_TLS_ERROR)
        failure.kind = LoadFailureKind::badCertificate;
    return failure;
}

// The flags are a bit set, so each is tested by itself: expired and bad identity together set two
// faults and leave the rest false.
LoadFailure certificateFailureOf(GTlsCertificate* certificate, unsigned faults) {
    LoadFailure failure;
    failure.kind = LoadFailureKind::badCertificate;
    CertificateFaults& f = failure.faults;
    f.expired = (faults & G_TLS_CERTIFICATE_EXPIRED) != 0;
    f.notYetValid = (faults & G_TLS_CERTIFICATE_NOT_ACTIVATED) != 0;
    f.otherHost = (faults & G_TLS_CERTIFICATE_BAD_IDENTITY) != 0;
    f.untrustedAuthority = (faults & G_TLS_CERTIFICATE_UNKNOWN_CA) != 0;
    f.revoked = (faults & G_TLS_CERTIFICATE_REVOKED) != 0;
    f.insecure = (faults & G_TLS_CERTIFICATE_INSECURE) != 0;
    f.unchecked = (faults & G_TLS_CERTIFICATE_GENERIC_ERROR) != 0;
    // The faults are already recorded by now; without a certificate only the names stay empty, and
    // the page shows "unknown" for them.
    if (!certificate) return failure;
    const std::string subject = textOr(g_tls_certificate_get_subject_name(certificate), "");
    failure.certificateIssuer = textOr(g_tls_certificate_get_issuer_name(certificate), "");
    failure.certificateHost = hostsOf(certificate);
    // GLib has no flag for this, so it is inferred from equal subject and issuer names. Two
    // missing names would be equal as well, hence the test for an empty subject.
    f.selfSigned = f.untrustedAuthority && !subject.empty() && subject == failure.certificateIssuer;
    return failure;
}

std::string failurePage(const std::string& uri, const LoadFailure& failure) {
    constexpr const char* title = "Page not opened";
    constexpr const char* again = "Refresh to try again";
    // There is no default label, so a compiler that checks enum switches can point out a kind
    // added later without a page; such a value would fall through to the general page below.
    switch (failure.kind) {
    case LoadFailureKind::notFound:
        return noticePage(title, "The server could not be found", uri,
                          {"No server has this name. Check the address for typing errors, and "
                           "that the computer is connected to the network.",
                           again});
    case LoadFailureKind::refused:
        return noticePage(
            title, "The server refused the connection", uri,
            {"The site may be down, or it takes no connections at this address.", again});
    case LoadFailureKind::timedOut:
        return noticePage(title, "The server did not answer in time", uri,
                          {"The site may be busy, or the network slow.", again});
    case LoadFailureKind::badCertificate:
        return noticePage(
            title, "The server's certificate is not valid", uri,
            {"The page was not opened, because the certificate the server sent " +
                 joined(faultTexts(failure.faults)) + ".",
             "Certificate for: " + (failure.certificateHost.empty() ? std::string("unknown")
                                                                    : failure.certificateHost),
             "Issued by: " + (failure.certificateIssuer.empty() ? std::string("unknown")
                                                                : failure.certificateIssuer),
             "Someone may be pretending to be the site, so Zendrel does not open it.", again});
    // A single literal in braces binds to the overload taking one line of advice, unlike the lists
    // of two or more above.
    case LoadFailureKind::refusedPort:
        // Trying again cannot help: no web page is ever opened at such a port.
        return noticePage(title, "This address is not for web pages", uri,
                          {"Its port is kept for another kind of service, and web pages are not "
                           "opened there. Check the address."});
    case LoadFailureKind::other:
        break;
    }
    return noticePage(title, "The page could not be opened", uri,
                      {failure.reason.empty() ? std::string("The load failed.")
                                              : "The load failed: " + failure.reason + ".",
                       again});
}

} // namespace zendrel
