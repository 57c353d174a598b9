// The page a failed load shows: what happened in plain words, read back from the view as the
// user reads it, for each way a load fails on the loopback interface.
#include "BrowserFixture.h"

#include "OwnPages.h"
#include "TlsServer.h"

#include <memory>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::CertificateKind;
using test::waitUntil;
using FailurePageTest = test::BrowserFixture;

TEST_F(FailurePageTest, EachFailureSaysWhatHappenedAndWhatToDo) {
    frmBrowser& w = *first;
    const test::ClosedPort closed;
    std::map<CertificateKind, std::unique_ptr<test::TlsServer>> tls;
    for (CertificateKind kind : {CertificateKind::selfSigned, CertificateKind::otherHost,
                                 CertificateKind::untrustedAuthority, CertificateKind::expired})
        tls[kind] = std::make_unique<test::TlsServer>(kind);
    const std::string authority = std::string("CN=") + test::TlsServer::authority;
    const std::string again = "Refresh to try again";
    const std::string pretending =
        "Someone may be pretending to be the site, so Zendrel does not open it.";
    const auto certificate = [&](const std::string& faults, const std::string& host,
                                 const std::string& issuer) {
        return std::vector<std::string>{
            "The server's certificate is not valid",
            "The page was not opened, because the certificate the server sent " + faults + ".",
            "Certificate for: " + host,
            "Issued by: " + issuer,
            pretending,
            again};
    };
    struct Row {
        const char* name;
        std::string address;
        std::vector<std::string> says; // the heading, then the paragraphs after the address
    };
    const Row rows[] = {
        {"a refused connection",
         closed.url("/gone"),
         {"The server refused the connection",
          "The site may be down, or it takes no connections at this address.", again}},
        {"a name that does not resolve",
         "http://" + test::unresolvableHost + "/page",
         {"The server could not be found",
          "No server has this name. Check the address for typing errors, and that the computer "
          "is connected to the network.",
          again}},
        {"a self-signed certificate", tls[CertificateKind::selfSigned]->url("/"),
         certificate("is self-signed: no authority vouches for it", "127.0.0.1", "CN=127.0.0.1")},
        {"a certificate for another host", tls[CertificateKind::otherHost]->url("/"),
         certificate("is for another host and is issued by an authority that is not trusted",
                     "other.example", authority)},
        {"a certificate of an authority not trusted",
         tls[CertificateKind::untrustedAuthority]->url("/"),
         certificate("is issued by an authority that is not trusted", "127.0.0.1", authority)},
        {"an expired certificate", tls[CertificateKind::expired]->url("/"),
         certificate("has expired and is issued by an authority that is not trusted", "127.0.0.1",
                     authority)},
        {"a port kept for other services",
         "http://127.0.0.1:9/",
         {"This address is not for web pages",
          "Its port is kept for another kind of service, and web pages are not opened there. "
          "Check the address."}},
        {"an address with markup and quotes",
         closed.url("/<script>document.title='ran'</script>\"'"),
         {"The server refused the connection",
          "The site may be down, or it takes no connections at this address.", again}},
    };
    // Each page comes after the start page, so a page left from the row before cannot pass.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.wb.Navigate(folder.file("default.htm"));
        ASSERT_TRUE(waitForStart(w));
        std::vector<std::string> captions;
        sigc::connection watch = w.lblStat.property_label().signal_changed().connect(
            [&] { captions.push_back(w.lblStat.get_text()); });
        const auto shown = [&] {
            return waitUntil([&] {
                return test::currentUri(w.wb.engineView()).rfind("file:", 0) != 0 &&
                       !webkit_web_view_is_loading(w.wb.engineView()) &&
                       test::evaluate(w.wb.engineView(), "document.title") == "Page not opened";
            });
        };
        w.wb.Navigate(row.address);
        ASSERT_TRUE(shown()) << test::currentUri(w.wb.engineView());
        // On a busy machine the engine at times loses a refused certificate's reasons in a race
        // of its own and reports the load as cancelled; as the page says, Refresh tries again.
        for (int retry = 0; retry < 5 && row.address.rfind("https:", 0) == 0 &&
                            test::evaluate(w.wb.engineView(), "document.body.innerText")
                                    .find("Operation was cancelled") != std::string::npos;
             ++retry) {
            test::evaluate(w.wb.engineView(), "document.title = 'stale'");
            captions.clear();
            w.cmdRefresh.clicked();
            ASSERT_TRUE(shown());
        }
        // The address as the view spells it, under the heading.
        std::vector<std::string> paragraphs = row.says;
        paragraphs.insert(paragraphs.begin() + 1, test::currentUri(w.wb.engineView()));
        std::string expected;
        for (const std::string& p : paragraphs)
            expected += (expected.empty() ? "" : "\n\n") + p;
        EXPECT_EQ(test::evaluate(w.wb.engineView(), "document.body.innerText"), expected);
        // Nothing it names became markup of the page.
        EXPECT_EQ(test::evaluate(w.wb.engineView(),
                                 "String(document.querySelectorAll('script, img, a').length)"),
                  "0");
        EXPECT_EQ(test::evaluate(w.wb.engineView(), "document.title"), "Page not opened");
        // As quiet as the engine's own error page: the load's announcement, then the end.
        EXPECT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Ready"; }));
        watch.disconnect();
        EXPECT_EQ(captions,
                  (std::vector<std::string>{
                      "Opening page " + test::currentUri(w.wb.engineView()) + "...", "Ready"}));
        EXPECT_EQ(text(w), " " + test::currentUri(w.wb.engineView()));
    }
    // No page was asked for over a certificate refused.
    for (const auto& [kind, tlsServer] : tls) {
        EXPECT_GE(tlsServer->connections(), 1);
        EXPECT_EQ(tlsServer->pagesAsked(), 0);
    }
}

} // namespace
} // namespace zendrel
