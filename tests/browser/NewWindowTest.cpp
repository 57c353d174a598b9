// The ways a page's link or script asks for a new window, each driven as the user drives it:
// the context menu, a middle click, a click on a link or button.
#include "BrowserFixture.h"

#include <gtk/gtk.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;
using NewWindowTest = test::BrowserFixture;

// Where the link or button of every page below stands, in the view's own pixels.
constexpr int hereX = 60, hereY = 40;

std::string pageWith(const std::string& element, const std::string& script = "") {
    return "<html><head><style>#it { position: absolute; left: 20px; top: 20px; width: 200px;"
           " height: 40px; display: block; font-size: 30px }</style></head><body>" +
           element + "<script>" + script + "</script></body></html>";
}

// A right click on the page, then its menu's item chosen with the arrow keys and Enter.
void chooseFromPageMenu(frmBrowser& window, const std::string& caption) {
    test::clickAt(window.wb.widget(), hereX, hereY, 3);
    test::chooseFromShownMenu(caption);
}

TEST_F(NewWindowTest, EachWayALinkAsksForANewWindow) {
    frmBrowser& w = *first;
    // What the opener is: nothing of it may reach the new window.
    w.mnuViewToolbar.activate();
    ASSERT_FALSE(w.mnuViewToolbar.Checked());
    enum class Input { none, contextMenu, middleClick, click };
    struct Row {
        const char* name;
        std::string page;
        Input input;
        bool newWindow; // the link opens in a new window; else in the opener when clicked,
                        // or nowhere (then the page asks for /sentinel afterwards)
    };
    const std::string link = "<a id=it href='/opened'>link</a>";
    const std::string blank = "<a id=it href='/opened' target=_blank>link</a>";
    const auto button = [](const std::string& script) {
        return "<button id=it onclick=\"" + script + "\">open</button>";
    };
    const Row rows[] = {
        {"the context menu's Open Link in New Window", pageWith(link), Input::contextMenu, true},
        {"a middle click on a link", pageWith(link), Input::middleClick, true},
        {"a click on a link with target=_blank", pageWith(blank), Input::click, true},
        {"a middle click on a link with target=_blank", pageWith(blank), Input::middleClick, true},
        {"window.open with a gesture", pageWith(button("window.open('/opened')")), Input::click,
         true},
        {"a plain click stays in its window", pageWith(link), Input::click, false},
        {"window.open without a gesture",
         pageWith("<p>quiet</p>", "window.open('/opened'); fetch('/sentinel');"), Input::none,
         false},
        {"window.open of a data: page",
         pageWith(button("window.open('data:text/html,<p>data</p>'); fetch('/sentinel')")),
         Input::click, false},
        {"window.open of a local file",
         pageWith(button("window.open('file:///etc/hostname'); fetch('/sentinel')")), Input::click,
         false},
    };
    server.route("/opened", test::Response{.body = "<html><body>opened</body></html>"});
    server.route("/sentinel", test::Response{.body = "sentinel"});
    int number = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = "/page" + std::to_string(++number);
        server.route(path, test::Response{.body = row.page});
        server.clearRequests();
        w.wb.Navigate(server.url(path));
        ASSERT_TRUE(loaded(w, server.url(path)));
        ASSERT_TRUE(waitUntil([&] { return text(w) == " " + server.url(path); }));

        switch (row.input) {
        case Input::none:
            break;
        case Input::contextMenu:
            chooseFromPageMenu(w, "Open Link in New _Window");
            break;
        case Input::middleClick:
            test::clickAt(w.wb.widget(), hereX, hereY, 2);
            break;
        case Input::click:
            test::clickAt(w.wb.widget(), hereX, hereY, 1);
            break;
        }

        if (row.newWindow) {
            ASSERT_TRUE(waitUntil([&] { return program.browserWindows().size() == 2; }));
            frmBrowser& opened = *program.browserWindows().back();
            ASSERT_TRUE(loaded(opened, server.url("/opened")));
            ASSERT_TRUE(waitUntil([&] { return opened.lblStat.get_text() == "Ready"; }));
            // Made as File > New Window makes one, then sent to the link as if typed.
            EXPECT_EQ(text(opened), " " + server.url("/opened"));
            EXPECT_TRUE(test::listOf(opened.cmbAd).empty());
            EXPECT_TRUE(opened.mnuViewToolbar.Checked());
            EXPECT_TRUE(opened.cmdBack.get_visible());
            EXPECT_TRUE(opened.state.blnOnline);
            EXPECT_TRUE(opened.state.blnShowPictures);
            EXPECT_FALSE(opened.state.blnLogSites);
            EXPECT_EQ(opened.state.frmNewWindow, nullptr);
            EXPECT_TRUE(opened.get_visible());
            EXPECT_EQ(opened.get_transient_for(), nullptr);
            EXPECT_EQ(server.count("/opened"), 1u);
            // The opener is as it was.
            EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url(path));
            EXPECT_EQ(text(w), " " + server.url(path));
            EXPECT_EQ(w.state.frmNewWindow, nullptr);
            EXPECT_FALSE(w.mnuViewToolbar.Checked());
            opened.close();
            ASSERT_TRUE(waitUntil([&] { return program.browserWindows().size() == 1; }));
        } else if (row.input == Input::click && row.page.find("href") != std::string::npos) {
            ASSERT_TRUE(loaded(w, server.url("/opened")));
            EXPECT_EQ(program.browserWindows().size(), 1u);
            EXPECT_EQ(server.count("/opened"), 1u);
        } else {
            ASSERT_TRUE(waitUntil([&] { return server.count("/sentinel") == 1; }));
            EXPECT_EQ(program.browserWindows().size(), 1u);
            EXPECT_EQ(server.count("/opened"), 0u);
            EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url(path));
        }
    }
}

} // namespace
} // namespace zendrel
