// Pages that try to make the window lie: the address box, the status line and the bytes of
// log.txt must tell the page that the main frame really shows.
#include "BrowserFixture.h"

#include "GOwned.h"
#include "Hostile.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include <glibmm/main.h>
#include <gtkmm/messagedialog.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::printDialogs;
using test::waitUntil;

class HostilePageTest : public test::BrowserFixture {
  protected:
    HostilePageTest() {
        test::BoxAnswerer answerer({Gtk::RESPONSE_NO});
        first->mnuToolLog.activate();
        server.route("/landed", test::Response{.body = "landed"});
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
    // Points at a spot of the view, given as fractions of its size, until the status line says
    // what is expected there. Windows of other tests may be put over this one at any time, so
    // it is raised again for each try.
    bool hoverUntil(double across, double down, const std::function<bool()>& shown) {
        frmBrowser& w = *first;
        Gtk::Widget& view = w.wb.widget();
        for (int tries = 0; tries < 5; ++tries) {
            w.get_window()->raise();
            // Off the spot, so that coming back is a motion; the view hears it first.
            bool off = false;
            sigc::connection moved = view.signal_motion_notify_event().connect(
                [&off](GdkEventMotion* motion) {
                    off = off || (motion->x < 2 && motion->y < 2);
                    return false;
                },
                false);
            // Already there, no motion comes. Another program may move the pointer meanwhile;
            // the next try moves it again.
            const bool there = pointerAt(view, 1, 1);
            test::pointAt(view, 1, 1);
            waitUntil([&] { return off || there; }, 3s);
            moved.disconnect();
            test::pointAt(view, static_cast<int>(view.get_allocated_width() * across),
                          static_cast<int>(view.get_allocated_height() * down));
            if (waitUntil(shown, 3s)) return true;
        }
        return false;
    }
    // Whether the display's pointer is at that point of the widget.
    static bool pointerAt(Gtk::Widget& widget, int x, int y) {
        GdkWindow* window = gtk_widget_get_window(widget.gobj());
        GdkDevice* pointer =
            gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
        int atX = -1, atY = -1;
        gdk_window_get_device_position(window, pointer, &atX, &atY, nullptr);
        if (!gtk_widget_get_has_window(widget.gobj())) {
            GtkAllocation place;
            gtk_widget_get_allocation(widget.gobj(), &place);
            atX -= place.x;
            atY -= place.y;
        }
        return atX == x && atY == y;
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
        // A landing of its own, so that the wait cannot take the row before for this one.
        {"a meta refresh", "<meta http-equiv=refresh content='0; url=/refreshed'>", "/refreshed"},
    };
    server.route("/refreshed", test::Response{.body = "refreshed"});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(folder.file("log.txt"));
        server.route("/hostile", test::Response{.body = row.body});
        ASSERT_TRUE(openUntil("/hostile", row.landing));
        // A request of the landing page's own: a load that the page or its frame started
        // before it was announced before it.
        ASSERT_TRUE(test::sentinel(first->wb.engineView(), server));
        frmBrowser& w = *first;
        EXPECT_EQ(text(w), " " + server.url(row.landing));
        EXPECT_EQ(w.lblStat.get_text(), "Ready");
        EXPECT_EQ(log(), entries({"/hostile", row.landing}));
    }
    EXPECT_EQ(test::outside().count("/plain"), 1u);
}

// A load that a page started and that never commits is not logged, and gives the box back the
// address of the page shown, unless its failure is shown at its address. One the user started
// is logged as announced and keeps its address there, as it failed.
TEST_F(HostilePageTest, ALoadThatNeverCommitsIsNotLoggedAndOnlyTheUsersStaysInTheBox) {
    frmBrowser& w = *first;
    // Once the held page's request is out, the page stops its load.
    const auto stopWhenHeld = [&](const std::string& target) {
        if (target != "/held") return;
        ASSERT_TRUE(waitUntil([&] { return server.count("/held") > 0; }));
        test::evaluate(w.wb.engineView(), "window.stop(); 'stopped'");
    };
    // The target's load has been announced and has ended since: the status line said more.
    std::vector<std::string> said;
    sigc::connection watch = w.lblStat.property_label().signal_changed().connect(
        [&] { said.push_back(w.lblStat.get_text()); });
    const auto settledAt = [&](const std::string& address) {
        const std::string announced = "Opening page " + address + "...";
        const auto at = std::find(said.begin(), said.end(), announced);
        return at != said.end() && said.back() != announced &&
               !webkit_web_view_is_loading(w.wb.engineView());
    };
    const auto settled = [&](const std::string& path) { return settledAt(server.url(path)); };
    for (const test::HostilePage& page : test::hostilePages()) {
        if (page.attack != test::Attack::loadThatNeverCommits) continue;
        SCOPED_TRACE(page.name);
        std::filesystem::remove(folder.file("log.txt"));
        said.clear();
        for (const auto& [path, response] : page.routes)
            server.route(path, response);
        ASSERT_TRUE(openUntil("/hostile", "/hostile"));
        stopWhenHeld(page.neverCommits);
        EXPECT_TRUE(waitUntil([&] {
            return settled(page.neverCommits) && text(w) == " " + server.url("/hostile");
        })) << text(w);
        EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/hostile"));
        // The next page that commits is logged after the page shown, with nothing between.
        ASSERT_TRUE(openUntil("/landed", "/landed"));
        EXPECT_EQ(log(), entries({"/hostile", "/landed"}));
    }

    // The user's own loads: typed and sent, or stopped with Stop.
    for (const std::string target : {"/nocontent", "/held"}) {
        SCOPED_TRACE("typed " + target);
        std::filesystem::remove(folder.file("log.txt"));
        server.clearRequests();
        said.clear();
        const std::string before = test::currentUri(w.wb.engineView());
        focusAddressBox(w);
        setText(w, server.url(target));
        test::sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
        if (target == "/held") {
            ASSERT_TRUE(waitUntil([&] { return server.count("/held") > 0; }));
            w.cmdStop.clicked();
        }
        ASSERT_TRUE(waitUntil([&] { return settled(target); }));
        EXPECT_EQ(text(w), " " + server.url(target));
        EXPECT_EQ(test::currentUri(w.wb.engineView()), before);
        const std::string after = "/after" + target;
        server.route(after, test::Response{.body = "after"});
        ASSERT_TRUE(openUntil(after, after));
        EXPECT_EQ(log(), entries({target, after}));
    }

    // A page's load that fails shows its failure at its address, which the box then names.
    test::ClosedPort closed;
    const std::string refused = closed.url("/gone");
    server.route("/refuser", test::Response{.body = "<script>setTimeout(() => { location = '" +
                                                    refused + "'; }, 100)</script>"});
    std::filesystem::remove(folder.file("log.txt"));
    said.clear();
    ASSERT_TRUE(openUntil("/refuser", "/refuser"));
    ASSERT_TRUE(waitUntil(
        [&] { return settledAt(refused) && test::currentUri(w.wb.engineView()) == refused; }));
    EXPECT_EQ(text(w), " " + refused);
    ASSERT_TRUE(openUntil("/landed", "/landed"));
    EXPECT_EQ(log(), entries({"/refuser", "/landed"}));
    watch.disconnect();
}

// While the user types in the address box, a page that opens another page every 30 ms leaves
// the box alone, and is logged all the same; Enter opens what the user typed.
TEST_F(HostilePageTest, WhatTheUserTypesStaysWhileAPageNavigates) {
    for (const test::HostilePage& page : test::hostilePages())
        if (page.attack == test::Attack::navigatesEvery30ms)
            for (const auto& [path, response] : page.routes)
                server.route(path, response);
    test::outside().route("/typed", test::Response{.body = "<title>typed</title>typed"});
    frmBrowser& w = *first;
    const auto loggedPages = [&] {
        const std::string all = log();
        std::size_t count = 0;
        for (std::size_t at = all.find("/hostile"); at != std::string::npos;
             at = all.find("/hostile", at + 1))
            ++count;
        return count;
    };
    w.wb.Navigate(server.url("/hostile"));
    ASSERT_TRUE(waitUntil([&] { return server.count("/hostile") >= 3; }));
    focusAddressBox(w);
    // The first character typed makes the text the user's; from then on the page may not change
    // it.
    const auto typeKey = [&](guint key, GdkModifierType modifiers = GdkModifierType(0)) {
        const std::size_t before = server.count("/hostile");
        test::sendKey(*w.cmbAd.get_entry(), key, modifiers);
        // The page has opened itself again meanwhile.
        ASSERT_TRUE(waitUntil([&] { return server.count("/hostile") > before + 1; }));
    };
    typeKey(GDK_KEY_x);
    // Then all of it rubbed out, key by key: a selection to type over would not do, since any
    // other program on the display that takes the primary selection collapses the box's.
    typeKey(GDK_KEY_End);
    for (int key = 0; key < 300 && !text(w).empty(); ++key)
        typeKey(GDK_KEY_BackSpace);
    ASSERT_EQ(text(w), "");
    const std::size_t loggedBefore = loggedPages();
    const std::string typed = "typed.example/typed";
    for (char c : typed)
        typeKey(static_cast<guint>(c));
    EXPECT_EQ(text(w), typed);
    EXPECT_GT(loggedPages(), loggedBefore);
    test::sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    ASSERT_TRUE(waitUntil([&] { return test::outside().count("/typed") > 0; }));
    const auto requests = test::outside().requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(), [](const test::Request& r) {
        return r.path == "/typed" && r.host == "typed.example";
    }));
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), "http://typed.example/typed"));
    EXPECT_TRUE(waitUntil([&] { return text(w) == " http://typed.example/typed"; })) << text(w);
    EXPECT_TRUE(log().ends_with("\"\"\r\n\" http://typed.example/typed\"\r\n"));
}

// A page's window.print() is let through once for each press of the user's in the page, so a
// page that asks again and again cannot hold the window behind one dialog after another.
TEST_F(HostilePageTest, APagePrintsOnceForEachPressOfTheUsers) {
    // Inside a Flatpak sandbox (as the engine tells it, by this file) the engine asks the
    // desktop's print portal instead of showing its own dialog: no dialog can be counted there,
    // but the page must still be let go on.
    const bool engineDialogs = !std::filesystem::exists("/.flatpak-info");
    for (const test::HostilePage& page : test::hostilePages())
        if (page.attack == test::Attack::printsInALoop)
            for (const auto& [path, response] : page.routes)
                server.route(path, response);
    frmBrowser& w = *first;
    // Each dialog is cancelled from its own loop as soon as it shows, as a user would.
    int seen = 0;
    sigc::connection answerer = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* dialog : printDialogs()) {
                ++seen;
                gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
            }
            return true;
        },
        20);
    const auto titled = [&](const std::string& title) {
        return waitUntil([&] {
            const char* now = webkit_web_view_get_title(w.wb.engineView());
            return now && title == now;
        });
    };
    w.wb.Navigate(server.url("/hostile"));
    ASSERT_TRUE(titled("asked 5"));
    EXPECT_EQ(seen, 0) << "printed without the user";

    Gtk::Widget& view = w.wb.widget();
    GtkAllocation place;
    gtk_widget_get_allocation(view.gobj(), &place);
    const bool own = gtk_widget_get_has_window(view.gobj());
    test::clickAt(view, (own ? 0 : place.x) + place.width / 2,
                  (own ? 0 : place.y) + place.height / 2, 1);
    ASSERT_TRUE(titled("asked 10"));
    if (engineDialogs) {
        EXPECT_EQ(seen, 1);
    }
    EXPECT_TRUE(waitUntil([&] { return printDialogs().empty(); }));
    answerer.disconnect();
}

// A link's address reaches the status line only, and only when it is a valid absolute address:
// a link that reads like an announcement (from a data: frame, where the engine cannot resolve
// it) shows nothing, moves nothing into the address box and writes nothing to the log.
TEST_F(HostilePageTest, AHoveredLinkIsShownAndNeverTakenForAnAnnouncement) {
    const std::string forged = "<body style='margin:0'><a style='display:block;height:100vh' "
                               "href='Opening page http://bank.example/ &quot;injected&quot;"
                               "&#13;&#10;&quot;&quot;&#13;&#10;&quot; http://bank.example/"
                               "&quot;&#13;&#10;...'>bank</a>";
    GText encoded(g_uri_escape_string(forged.c_str(), nullptr, FALSE));
    server.route("/hover", test::Response{.body = "<body style='margin:0'>"
                                                  "<a href='/valid' style='position:fixed;"
                                                  "left:0;top:0;width:50%;height:100%'>valid</a>"
                                                  "<iframe src='data:text/html," +
                                                  std::string(encoded.get()) +
                                                  "' style='position:fixed;left:50%;top:0;"
                                                  "width:50%;height:100%;border:0'></iframe>"});
    ASSERT_TRUE(openUntil("/hover", "/hover"));
    frmBrowser& w = *first;
    const std::string before = log();
    ASSERT_TRUE(
        hoverUntil(0.25, 0.5, [&] { return w.lblStat.get_text() == server.url("/valid"); }));
    ASSERT_TRUE(hoverUntil(0.75, 0.5, [&] { return w.lblStat.get_text() == "Ready"; }));
    // A request of the page's own after the hover: what the page's process told of the forged
    // link came before it.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), server));
    // The display's one pointer may have been moved back over the valid link meanwhile by
    // another program on the display; its address is a hover text too. The forged one never is.
    EXPECT_TRUE(w.lblStat.get_text() == "Ready" || w.lblStat.get_text() == server.url("/valid"))
        << w.lblStat.get_text();
    EXPECT_EQ(text(w), " " + server.url("/hover"));
    EXPECT_EQ(log(), before);
    EXPECT_EQ(before, entries({"/hover"}));
}

// A link of megabytes shows its first 1,000 characters, and the window goes on.
TEST_F(HostilePageTest, AHugeHoveredLinkShowsItsFirstThousandCharacters) {
    server.route("/long", test::Response{.body = "<body style='margin:0'><a id=l style='display:"
                                                 "block;height:100vh'>long</a><script>"
                                                 "document.getElementById('l').href = '/?' + "
                                                 "'x'.repeat(5 << 20);</script>"});
    ASSERT_TRUE(openUntil("/long", "/long"));
    frmBrowser& w = *first;
    const std::string link = server.url("/?") + std::string(5 << 20, 'x');
    ASSERT_TRUE(hoverUntil(0.5, 0.5, [&] { return w.lblStat.get_text() != "Ready"; }));
    const std::string shown = w.lblStat.get_text();
    EXPECT_EQ(shown.size(), 1000u);
    EXPECT_TRUE(shown == link.substr(0, 1000));
    EXPECT_EQ(text(w), " " + server.url("/long"));
    EXPECT_EQ(log(), entries({"/long"}));
    // Still answering: the next page opens.
    ASSERT_TRUE(openUntil("/landed", "/landed"));
}

// A page's request for a new window opens in this one with a link's rules: web addresses only.
TEST_F(HostilePageTest, WindowOpenGoesToWebAddressesOnly) {
    server.route("/opener", test::Response{.body = "<title>opener</title>opener"});
    struct Row {
        const char* name;
        std::string target;
        std::string landing; // empty: refused, the opener stays
    } rows[] = {
        {"a local file", "file:///etc/passwd", ""},
        {"a data: page", "data:text/html,<title>made up</title>made up", ""},
        {"a script", "javascript:document.title='ran'", ""},
        {"another scheme", "ftp://127.0.0.1/", ""},
        {"a web page", "/landed", "/landed"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::remove(folder.file("log.txt"));
        first->state.strLastStatus.clear();
        ASSERT_TRUE(openUntil("/opener", "/opener"));
        frmBrowser& w = *first;
        // The view may hear the page's title after its load has ended.
        ASSERT_TRUE(waitUntil([&] {
            return g_strcmp0(webkit_web_view_get_title(w.wb.engineView()), "opener") == 0;
        }));
        const std::string script = "window.open(\"" + row.target + "\")";
        webkit_web_view_evaluate_javascript(w.wb.engineView(), script.c_str(), -1, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
        if (row.landing.empty()) {
            // A request of the opener's own after its script: a navigation or window that
            // the script's request started was asked for before it.
            ASSERT_TRUE(test::sentinel(w.wb.engineView(), server));
            EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/opener"));
            EXPECT_STREQ(webkit_web_view_get_title(w.wb.engineView()), "opener");
            EXPECT_EQ(text(w), " " + server.url("/opener"));
            EXPECT_EQ(w.lblStat.get_text(), "Ready");
            EXPECT_EQ(log(), entries({"/opener"}));
        } else {
            // A web page opens in a window of its own, whose logging is off; the opener stays.
            ASSERT_TRUE(waitUntil([&] { return program.browserWindows().size() == 2; }));
            frmBrowser& opened = *program.browserWindows().back();
            ASSERT_TRUE(waitUntil([&] {
                return test::currentUri(opened.wb.engineView()) == server.url(row.landing) &&
                       !webkit_web_view_is_loading(opened.wb.engineView()) &&
                       opened.lblStat.get_text() == "Ready";
            }));
            EXPECT_EQ(text(opened), " " + server.url(row.landing));
            EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/opener"));
            EXPECT_EQ(text(w), " " + server.url("/opener"));
            EXPECT_EQ(log(), entries({"/opener"}));
        }
        EXPECT_EQ(program.browserWindows().size(), row.landing.empty() ? 1u : 2u);
    }
}

} // namespace
} // namespace zendrel
