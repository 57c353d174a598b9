// Pages that try to make the window lie: the address box, the status line and the bytes of
// log.txt must tell the page that the main frame really shows.
#include "BrowserFixture.h"

#include <filesystem>

#include <gtkmm/messagedialog.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class HostilePageTest : public test::BrowserFixture {
  protected:
    HostilePageTest() {
        test::BoxAnswerer answerer({Gtk::RESPONSE_NO});
        first->mnuToolLog.activate();
    }
    // The site log's bytes for these pages of the test server, in order, logged without dates.
    std::string entries(const std::vector<std::string>& pages) {
        std::string log;
        for (const std::string& page : pages)
            log += "\"\"\r\n\" " + server.url(page) + "\"\r\n";
        return log;
    }
    std::string log() {
        return std::filesystem::exists(folder.file("log.txt")) ? folder.read("log.txt") : "";
    }
    // Opens a page and waits until the main frame has settled on the landing page.
    bool openUntil(const std::string& page, const std::string& landing) {
        frmBrowser& w = *first;
        w.wb.Navigate(server.url(page));
        return waitUntil([&] {
            return test::currentUri(w.wb.engineView()) == server.url(landing) &&
                   !webkit_web_view_is_loading(w.wb.engineView()) &&
                   w.lblStat.get_text() == "Ready";
        });
    }
};

// The main frame's own loads are announced whatever started them; a sub-frame's never are.
TEST_F(HostilePageTest, TheAddressBoxAndTheLogFollowTheMainFrame) {
    const std::string trusted =
        "http://localhost:" + std::to_string(server.port()) + "/plain?TRUSTED-BANK";
    test::outside().route("/plain", test::Response{.body = "the trusted bank"});
    server.route("/phish.html", test::Response{.body = "a phishing page"});
    server.route("/frame", test::Response{.body = "<a id=t href='" + trusted +
                                                  "'>bank</a>"
                                                  "<script>document.getElementById('t').click()"
                                                  "</script>"});
    server.route("/landed", test::Response{.body = "landed"});
    struct Row {
        const char* name;
        std::string body;
        std::string landing;
    } rows[] = {
        {"a link clicked in a frame, then a script navigation",
         "<iframe src='/frame'></iframe><script>let loads = 0;"
         "document.querySelector('iframe').onload = () => {"
         "  if (++loads == 2) location = '/phish.html'; };</script>",
         "/phish.html"},
        {"a script navigation on a timer",
         "<script>setTimeout(() => { location = '/landed'; }, 200)</script>", "/landed"},
        {"a meta refresh", "<meta http-equiv=refresh content='0; url=/landed'>", "/landed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(folder.file("log.txt"));
        server.route("/hostile", test::Response{.body = row.body});
        ASSERT_TRUE(openUntil("/hostile", row.landing));
        test::pump(300ms);
        frmBrowser& w = *first;
        EXPECT_EQ(text(w), " " + server.url(row.landing));
        EXPECT_EQ(w.lblStat.get_text(), "Ready");
        EXPECT_EQ(log(), entries({"/hostile", row.landing}));
    }
    EXPECT_EQ(test::outside().count("/plain"), 1u);
}

} // namespace
} // namespace zendrel
