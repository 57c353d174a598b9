#include "WebBrowser.h"
#include "Connections.h"
#include "Failure.h"
#include "Gui.h"
#include "Hostile.h"
#include "TestServer.h"

#include <algorithm>
#include <memory>

#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// One web view in a window of its own, recording the events it raises.
class WebBrowserTest : public ::testing::Test {
  protected:
    WebBrowserTest() {
        window.set_default_size(400, 300);
        window.add(wb.widget());
        window.show_all();
        wb.BeforeNavigate2.connect([this](const std::string& url, Navigation& how, bool& cancel) {
            announced.push_back(url);
            kinds.push_back(how.kind);
            if (onBeforeNavigate) onBeforeNavigate(url, cancel);
        });
        wb.StatusTextChange.connect([this](const std::string& text) { statuses.push_back(text); });
        wb.ProgressChange.connect([this](std::int32_t p, std::int32_t max) {
            progress.push_back(p);
            EXPECT_EQ(max, 3000);
        });
        g_signal_connect(wb.engineView(), "load-changed",
                         G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer flag) {
                             if (event == WEBKIT_LOAD_COMMITTED) *static_cast<bool*>(flag) = true;
                         }),
                         &committed);
    }

    bool loaded(const std::string& uri) { return test::waitForLoad(wb.engineView(), uri); }
    bool doneSeen() { return !statuses.empty() && statuses.back() == "Done"; }
    // A request of the shown page's own, after everything the view was asked before, and the
    // view's loading over: what was to come earlier has come. It is no navigation, so nothing
    // is announced for it.
    void sentinel() { ASSERT_TRUE(test::sentinel(wb.engineView(), server)); }

    test::TestServer server;
    Gtk::Window window;
    WebBrowser wb;
    std::vector<std::string> announced, statuses;
    std::vector<NavigationKind> kinds;
    std::vector<std::int32_t> progress;
    std::function<void(const std::string&, bool&)> onBeforeNavigate;
    bool committed = false; // the view has committed a page since this was last cleared
};

// The navigation decisions the engine asks of a view, by address, as they arrive: before any
// handler hears of them, and while a handler of the view is still under way.
class DecisionsArriving {
  public:
    explicit DecisionsArriving(WebKitWebView* view)
        : view_(view), signal_(g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW)),
          hook_(g_signal_add_emission_hook(signal_, 0, onEmitted, this, nullptr)) {}
    ~DecisionsArriving() { g_signal_remove_emission_hook(signal_, hook_); }
    DecisionsArriving(const DecisionsArriving&) = delete;
    DecisionsArriving& operator=(const DecisionsArriving&) = delete;
    std::size_t count(const std::string& uri) const {
        return static_cast<std::size_t>(std::count(arrived_.begin(), arrived_.end(), uri));
    }

  private:
    static gboolean onEmitted(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
        auto& watch = *static_cast<DecisionsArriving*>(self);
        if (g_value_get_object(&values[0]) != watch.view_ ||
            g_value_get_enum(&values[2]) != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION)
            return TRUE;
        auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
        WebKitURIRequest* request = webkit_navigation_action_get_request(
            webkit_navigation_policy_decision_get_navigation_action(decision));
        watch.arrived_.emplace_back(webkit_uri_request_get_uri(request));
        return TRUE;
    }
    WebKitWebView* view_;
    guint signal_;
    gulong hook_;
    std::vector<std::string> arrived_;
};

TEST_F(WebBrowserTest, RefusedAddressesFailAtOnce) {
    const std::string rows[] = {
        "", "   ", "http://a\001b/", "gopher://127.0.0.1/", "http://x/%zz", "javascript:void(0)"};
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        try {
            wb.Navigate(text);
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failures::BadAddress);
        }
    }
    // A request of the view's page to a server of its own, after the refusals: a navigation
    // they started would have been announced and asked for before it.
    test::TestServer elsewhere;
    ASSERT_TRUE(test::sentinel(wb.engineView(), elsewhere));
    EXPECT_TRUE(announced.empty());
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(WebBrowserTest, WebPageAnnouncesOpeningThenDone) {
    server.route("/page", test::Response{.body = "<html><body>page</body></html>"});
    wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(server.url("/page")));
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    EXPECT_EQ(announced, std::vector<std::string>{server.url("/page")});
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Opening page " + server.url("/page") + "...", "Done"}));
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 3000);
    for (auto p : progress)
        EXPECT_TRUE(p >= 0 && p <= 3000) << p;
}

// The engine announces a load's first progress before the load itself, and a server that
// holds the body back sends nothing more until it lets go.
TEST_F(WebBrowserTest, AHeldBodyStillShowsTheFirstProgress) {
    test::Gate gate;
    std::string page = "<html><head><title>held</title></head><body>";
    page.resize(80, ' ');
    page += std::string(4000, 'x') + "</body></html>";
    server.route("/held", test::Response{.raw = gate.answer(page, 80)});
    wb.Navigate(server.url("/held"));
    // The announcement comes with the main resource's request, which a busy machine may
    // deliver after the first progress.
    ASSERT_TRUE(
        waitUntil([&] { return gate.holding() && !progress.empty() && !statuses.empty(); }, 10s));
    EXPECT_EQ(statuses, std::vector<std::string>{"Opening page " + server.url("/held") + "..."});
    EXPECT_EQ(progress.front(), 300);
    gate.open();
    ASSERT_TRUE(loaded(server.url("/held")));
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    EXPECT_EQ(progress.back(), 3000);
}

TEST_F(WebBrowserTest, BareHostAndPortGetHttp) {
    server.route("/x", test::Response{.body = "x"});
    wb.Navigate("  127.0.0.1:" + std::to_string(server.port()) + "/x ");
    ASSERT_TRUE(loaded(server.url("/x")));
    EXPECT_EQ(server.count("/x"), 1u);
}

TEST_F(WebBrowserTest, LocalFileIsLoadingNotOpening) {
    test::TempFolder folder;
    folder.write("a b.htm", "<p>local</p>");
    wb.Navigate(folder.file("a b.htm"));
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    EXPECT_EQ(statuses.front(), "Loading " + folder.file("a b.htm") + "...");
    EXPECT_EQ(test::currentUri(wb.engineView()), "file://" + folder.path() + "/a%20b.htm");
}

TEST_F(WebBrowserTest, CancelledNavigationLoadsNothing) {
    server.route("/no", test::Response{.body = "no"});
    onBeforeNavigate = [](const std::string&, bool& cancel) { cancel = true; };
    wb.Navigate(server.url("/no"));
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 1; }));
    sentinel();
    EXPECT_EQ(announced.size(), 1u);
    EXPECT_EQ(server.count("/no"), 0u);
}

TEST_F(WebBrowserTest, SubFramesAreNotAnnounced) {
    server.route("/outer", test::Response{.body = "<iframe src='/inner'></iframe>"});
    server.route("/inner", test::Response{.body = "<iframe src='/innermost'></iframe>"});
    server.route("/innermost", test::Response{.body = "deep"});
    wb.Navigate(server.url("/outer"));
    ASSERT_TRUE(waitUntil([&] { return server.count("/innermost") == 1 && doneSeen(); }));
    sentinel();
    EXPECT_EQ(announced, std::vector<std::string>{server.url("/outer")});
}

TEST_F(WebBrowserTest, LinksAndRedirectsAreAnnouncedAndNewWindowsRaised) {
    server.route("/links", test::Response{.body = "<a id=a href='/jump'>go</a>"
                                                  "<a id=b href='/blank' target=_blank>new</a>"});
    server.route("/jump", test::Response{.status = 302, .headers = {{"Location", "/landing"}}});
    server.route("/landing", test::Response{.body = "landed"});
    server.route("/blank", test::Response{.body = "blank"});
    wb.Navigate(server.url("/links"));
    ASSERT_TRUE(loaded(server.url("/links")));
    statuses.clear();
    webkit_web_view_evaluate_javascript(wb.engineView(), "document.getElementById('a').click()", -1,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(loaded(server.url("/landing")));
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    EXPECT_EQ(announced, (std::vector<std::string>{server.url("/links"), server.url("/jump"),
                                                   server.url("/landing")}));
    EXPECT_EQ(kinds, (std::vector<NavigationKind>{NavigationKind::Request, NavigationKind::Request,
                                                  NavigationKind::ServerRedirect}));
    EXPECT_EQ(statuses,
              (std::vector<std::string>{"Opening page " + server.url("/jump") + "...",
                                        "Opening page " + server.url("/landing") + "...", "Done"}));

    wb.GoBack();
    ASSERT_TRUE(loaded(server.url("/links")));
    EXPECT_EQ(kinds.back(), NavigationKind::HistoryStep);
    // A link for a new window is the window's to open; this view stays where it is.
    std::vector<std::string> newWindows;
    Connections heard; // goes before newWindows
    heard += wb.NewWindow.connect([&](const std::string& url) { newWindows.push_back(url); });
    const std::size_t before = announced.size();
    webkit_web_view_evaluate_javascript(wb.engineView(), "document.getElementById('b').click()", -1,
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !newWindows.empty(); }));
    EXPECT_EQ(newWindows, std::vector<std::string>{server.url("/blank")});
    EXPECT_EQ(announced.size(), before);
    EXPECT_EQ(test::currentUri(wb.engineView()), server.url("/links"));
    EXPECT_EQ(server.count("/blank"), 0u);
}

TEST_F(WebBrowserTest, IgnoringARedirectIsNoFailure) {
    server.route("/hop", test::Response{.status = 302, .headers = {{"Location", "/elsewhere"}}});
    onBeforeNavigate = [&](const std::string& url, bool& cancel) {
        cancel = url == server.url("/elsewhere");
    };
    wb.Navigate(server.url("/hop"));
    ASSERT_TRUE(waitUntil([&] { return announced.size() == 2 && doneSeen(); }));
    sentinel();
    EXPECT_EQ(server.count("/elsewhere"), 0u);
    EXPECT_EQ(statuses.back(), "Done");
}

TEST_F(WebBrowserTest, FailedLoadSaysDoneAndStaysQuietDuringTheErrorPage) {
    const test::ClosedPort closed;
    const std::string dead = closed.url("/gone");
    wb.Navigate(dead);
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    sentinel();
    EXPECT_EQ(statuses, (std::vector<std::string>{"Opening page " + dead + "...", "Done"}));
    for (auto p : progress)
        EXPECT_LT(p, 3000);
}

TEST_F(WebBrowserTest, NavigateFromInsideTheHandler) {
    server.route("/first", test::Response{.body = "first"});
    server.route("/second", test::Response{.body = "second"});
    const DecisionsArriving decisions(wb.engineView());
    int depth = 0, deepest = 0;
    onBeforeNavigate = [&](const std::string& url, bool& cancel) {
        deepest = std::max(deepest, ++depth);
        if (url == server.url("/first")) {
            cancel = true;
            wb.Navigate(server.url("/second"));
            // A modal box's loop, in which the next decision arrives.
            EXPECT_TRUE(waitUntil([&] { return decisions.count(server.url("/second")) > 0; }));
        }
        --depth;
    };
    wb.Navigate(server.url("/first"));
    ASSERT_TRUE(loaded(server.url("/second")));
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(announced, (std::vector<std::string>{server.url("/first"), server.url("/second")}));
    EXPECT_EQ(server.count("/first"), 0u);
}

TEST_F(WebBrowserTest, HistoryWithoutAPageThatWayFails) {
    EXPECT_THROW(wb.GoBack(), Failure);
    EXPECT_THROW(wb.GoForward(), Failure);
    server.route("/1", test::Response{.body = "1"});
    server.route("/2", test::Response{.body = "2"});
    wb.Navigate(server.url("/1"));
    ASSERT_TRUE(loaded(server.url("/1")));
    wb.Navigate(server.url("/2"));
    ASSERT_TRUE(loaded(server.url("/2")));
    wb.GoBack();
    ASSERT_TRUE(loaded(server.url("/1")));
    EXPECT_THROW(wb.GoBack(), Failure);
    wb.GoForward();
    ASSERT_TRUE(loaded(server.url("/2")));
    EXPECT_THROW(wb.GoForward(), Failure);
}

// Back and Forward show the pages the engine kept whole: nothing is asked of the server again,
// and each page hears that it was restored.
TEST_F(WebBrowserTest, BackAndForwardAreServedFromThePageCache) {
    const std::string page =
        "<html><head><script>addEventListener('pageshow', e => document.title ="
        " location.pathname + (e.persisted ? ' restored' : ' loaded'));</script></head>"
        "<body>page</body></html>";
    server.route("/1", test::Response{.body = page});
    server.route("/2", test::Response{.body = page});
    const auto shows = [&](const std::string& title) {
        return waitUntil([&] {
            const char* shown = webkit_web_view_get_title(wb.engineView());
            return shown && shown == title && !webkit_web_view_is_loading(wb.engineView());
        });
    };
    wb.Navigate(server.url("/1"));
    ASSERT_TRUE(shows("/1 loaded"));
    wb.Navigate(server.url("/2"));
    ASSERT_TRUE(shows("/2 loaded"));
    wb.GoBack();
    EXPECT_TRUE(shows("/1 restored"));
    wb.GoForward();
    EXPECT_TRUE(shows("/2 restored"));
    EXPECT_EQ(server.count("/1"), 1u);
    EXPECT_EQ(server.count("/2"), 1u);
}

TEST_F(WebBrowserTest, StopReportsNoFullBar) {
    server.route("/slow", test::Response{.body = "slow", .delay = 3000ms});
    wb.Navigate(server.url("/slow"));
    ASSERT_TRUE(waitUntil([&] { return server.count("/slow") == 1; }));
    wb.Stop();
    ASSERT_TRUE(waitUntil([&] { return doneSeen(); }));
    sentinel();
    for (auto p : progress)
        EXPECT_LT(p, 3000);
    EXPECT_EQ(statuses.back(), "Done");
}

// A gigabyte of text keeps the page's process too busy to hear the view; what the window asks
// next still happens, within seconds.
TEST_F(WebBrowserTest, APageTooBusyToAnswerGivesWay) {
    const auto hostile = test::hostileCases();
    const auto gigabyte = std::find_if(hostile.begin(), hostile.end(), [](const auto& c) {
        return std::string(c.name) == "sends 1 GB without a length";
    });
    ASSERT_NE(gigabyte, hostile.end());
    server.route("/huge", test::Response{.raw = gigabyte->answer});
    struct Row {
        const char* name;
        std::function<void()> ask;
        std::string shows;   // the address loaded after the request, empty when none
        std::string forward; // the history entry ahead of it then, empty when none
    };
    const Row rows[] = {
        {"Stop", [&] { wb.Stop(); }, ""},
        {"a new address", [&] { wb.Navigate(server.url("/next")); }, server.url("/next")},
        {"Back", [&] { wb.GoBack(); }, server.url("/first"), server.url("/huge")},
        {"Stop, then a new address",
         [&] {
             wb.Stop();
             wb.Navigate(server.url("/next"));
         },
         server.url("/next")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        wb.Navigate(server.url("/first"));
        ASSERT_TRUE(loaded(server.url("/first")));
        committed = false;
        wb.Navigate(server.url("/huge"));
        ASSERT_TRUE(waitUntil([&] { return committed; }));
        // The flood comes in: 64 MB of it have left the server for the view, whose page's
        // process is busy with them.
        const std::size_t taken = test::gigabyteMegabytesTaken();
        ASSERT_TRUE(waitUntil([&] { return test::gigabyteMegabytesTaken() >= taken + 64; }));
        row.ask();
        if (row.shows.empty()) {
            ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(wb.engineView()); }));
            EXPECT_EQ(statuses.back(), "Done");
        } else {
            ASSERT_TRUE(loaded(row.shows));
        }
        WebKitBackForwardListItem* ahead = webkit_back_forward_list_get_forward_item(
            webkit_web_view_get_back_forward_list(wb.engineView()));
        EXPECT_EQ(ahead ? webkit_back_forward_list_item_get_uri(ahead) : "", row.forward);
    }
    // The view goes on working after all that.
    wb.Navigate(server.url("/last"));
    EXPECT_TRUE(loaded(server.url("/last")));
}

// A page still loading that hangs half a second after its script runs, when the view has
// already heard the new address and stopped the page on the way to it: the new address still
// opens.
TEST_F(WebBrowserTest, APageThatHangsWhileItIsLeftGivesWay) {
    const std::string padding(64 << 10, ' '); // enough for the engine to show the page
    server.route("/clinging", test::Response{.raw = [&](int connection) {
                     test::sendAll(connection,
                                   "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n"
                                   "Connection: close\r\n\r\n<!DOCTYPE html><p>" +
                                       padding +
                                       "<script>document.title = 'armed';"
                                       "setTimeout(() => { for (;;) {} }, 500);</script>" +
                                       padding);
                     test::waitForClose(connection, 60s);
                 }});
    server.route("/next", test::Response{.body = "next", .delay = 2000ms});
    wb.Navigate(server.url("/clinging"));
    ASSERT_TRUE(waitUntil([&] {
        const char* title = webkit_web_view_get_title(wb.engineView());
        return title && std::string(title) == "armed";
    }));
    wb.Navigate(server.url("/next"));
    EXPECT_TRUE(loaded(server.url("/next")));
}

// The page's process answers while it waits for the network: a slow server is waited for.
TEST_F(WebBrowserTest, ASlowServerIsWaitedFor) {
    server.route("/slow", test::Response{.body = "slow", .delay = 8000ms});
    int ended = 0;
    g_signal_connect(
        wb.engineView(), "web-process-terminated",
        G_CALLBACK(+[](WebKitWebView*, int, gpointer count) { ++*static_cast<int*>(count); }),
        &ended);
    wb.Navigate(server.url("/slow"));
    ASSERT_TRUE(loaded(server.url("/slow")));
    EXPECT_EQ(server.count("/slow"), 1u);
    EXPECT_EQ(ended, 0);
}

TEST_F(WebBrowserTest, UndeclaredCharsetIsUtf8) {
    server.route("/u", test::Response{.contentType = "text/html", .body = "<title>Zürich</title>"});
    wb.Navigate(server.url("/u"));
    ASSERT_TRUE(loaded(server.url("/u")));
    ASSERT_TRUE(waitUntil([&] { return webkit_web_view_get_title(wb.engineView()) != nullptr; }));
    EXPECT_STREQ(webkit_web_view_get_title(wb.engineView()), "Zürich");
}

} // namespace
} // namespace zendrel
