/*
 * Checks how a failed load is classified and told to the user. GLib errors go through
 * loadFailureOf() to a LoadFailure, and failurePage() turns that into HTML, which the tests search
 * for headings, hints and escaped text. The second test fills in LoadFailure by hand, to put
 * markup into fields that come from outside.
 */
#include "OwnPages.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

namespace zendrel {
namespace {

// How each failure the engine reports is told; the window tests load the real ones, and this
// table adds those that a loopback test cannot bring about (a server that never answers
// waits for the engine's own time limit, which cannot be set).
TEST(FailurePage, EachFailureOfTheEngineIsToldInItsOwnWords) {
    // Both resolver errors share one kind and heading, so a temporary name server failure reads
    // like an unknown name. A closed connection stands for errors without wording of their own.
    struct Row {
        const char* name;
        GQuark domain;
        int code;
        LoadFailureKind kind;
        const char* heading;
    } rows[] = {
        {"no such name", G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, LoadFailureKind::notFound,
         "The server could not be found"},
        {"no answer from the name server", G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE,
         LoadFailureKind::notFound, "The server could not be found"},
        {"refused", G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, LoadFailureKind::refused,
         "The server refused the connection"},
        {"no answer in time", G_IO_ERROR, G_IO_ERROR_TIMED_OUT, LoadFailureKind::timedOut,
         "The server did not answer in time"},
        {"a certificate refused without its reasons", G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE,
         LoadFailureKind::badCertificate, "The server's certificate is not valid"},
        {"anything else", G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, LoadFailureKind::other,
         "The page could not be opened"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GError* error = g_error_new_literal(row.domain, row.code, "what the engine said");
        const LoadFailure failure = loadFailureOf(error);
        // Freed before the page is built, so the failure must hold its own copy of the message;
        // the row of kind other would show a dangling one.
        g_error_free(error);
        EXPECT_EQ(failure.kind, row.kind);
        const std::string page = failurePage("http://a.org/", failure);
        // The whole element is matched, style included, so the text has to be the heading and not
        // merely occur somewhere on the page.
        EXPECT_NE(page.find(std::string("<h1 style='font-size: 1.3em'>") + row.heading + "</h1>"),
                  std::string::npos);
        EXPECT_NE(page.find("<p>Refresh to try again</p></body>"), std::string::npos);
        // The engine's own message must appear for kind other and must be absent for the rest,
        // whose headings already say what happened.
        EXPECT_EQ(page.find("what the engine said") != std::string::npos,
                  row.kind == LoadFailureKind::other);
    }
    // No web page is ever opened at a port kept for other services: trying again cannot help.
    const std::string page = failurePage("http://a.org:25/", {LoadFailureKind::refusedPort});
    EXPECT_NE(page.find("This address is not for web pages"), std::string::npos);
    EXPECT_EQ(page.find("Refresh"), std::string::npos);
}

TEST(FailurePage, EverythingItNamesIsEscaped) {
    // Holds each character that matters in HTML text and attributes: both angle brackets, both
    // kinds of quotes and the ampersand.
    const std::string markup = "<script>alert(\"x\")</script><img src=x onerror='y'>&";
    const std::string escaped = "&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;&lt;img src=x "
                                "onerror=&apos;y&apos;&gt;&amp;";
    LoadFailure other;
    other.reason = markup;
    LoadFailure certificate;
    certificate.kind = LoadFailureKind::badCertificate;
    certificate.faults.otherHost = true;
    certificate.certificateHost = markup;
    certificate.certificateIssuer = markup;
    // Both failures are shown with an address that carries the markup too, so the address is
    // tested along with the reason and the certificate's names.
    for (const LoadFailure& failure : {other, certificate}) {
        const std::string page = failurePage("http://a.org/" + markup, failure);
        EXPECT_EQ(page.find("<script"), std::string::npos) << page;
        EXPECT_EQ(page.find("<img"), std::string::npos) << page;
        // Finding no raw tag is not enough, since a page that dropped the text would pass; the
        // escaped form must be there.
        EXPECT_NE(page.find("http://a.org/" + escaped), std::string::npos) << page;
        // Escaping twice would turn "&lt;" into "&amp;lt;", which the user would see as "&lt;"
        // instead of "<".
        EXPECT_EQ(page.find("&amp;lt;"), std::string::npos) << "escaped twice: " << page;
    }
    // A plain address this time, so the escaped text found below can come only from the
    // certificate's fields.
    const std::string page = failurePage("http://a.org/", certificate);
    EXPECT_NE(page.find("Certificate for: " + escaped), std::string::npos);
    EXPECT_NE(page.find("Issued by: " + escaped), std::string::npos);
}

} // namespace
} // namespace zendrel
