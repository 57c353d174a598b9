#include "BrowserFixture.h"
#include "FetchWait.h"
#include "Hostile.h"

#include <filesystem>
#include <memory>
#include <stdexcept>

#include <glibmm/main.h>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

bool fromZendrel(const test::Request& request) {
    auto agent = request.headers.find("user-agent");
    return agent != request.headers.end() && agent->second.rfind("Zendrel", 0) == 0;
}

class PictureFreeTest : public test::BrowserFixture {
  protected:
    PictureFreeTest() {
        server.route(
            "/page",
            test::Response{.body = "<html><body><img src='/picture.png'>text</body></html>"});
        server.route("/picture.png", test::Response{.contentType = "image/png", .body = "png"});
    }
    // A request of the page's own, after everything the window and its page asked for
    // before, and the view's loading over: a request that was to come earlier has come.
    void sentinel(frmBrowser& window) {
        ASSERT_TRUE(test::sentinel(window.wb.engineView(), server));
    }
    std::string copyUri() { return "file://" + folder.file("cache.htm"); }
    std::size_t requests(const std::string& path, bool ours) {
        std::size_t n = 0;
        for (const auto& request : server.requests())
            n += request.path == path && fromZendrel(request) == ours;
        return n;
    }
    void hidePictures(frmBrowser& window) {
        window.mnuToolsPicture.activate();
        ASSERT_FALSE(window.state.blnShowPictures);
    }
    std::string shownText(frmBrowser& window) {
        return test::evaluate(window.wb.engineView(), "document.body.innerText");
    }
    frmBrowser& secondWindow() {
        first->mnuFileNewWindow.activate();
        frmBrowser& other = *first->state.frmNewWindow;
        EXPECT_TRUE(waitForStart(other));
        return other;
    }
};

Gtk::Button& cancelButton(FetchBox& box) {
    for (Gtk::Widget* child : box.get_action_area()->get_children())
        if (auto* button = dynamic_cast<Gtk::Button*>(child)) return *button;
    throw std::logic_error("the box has no button");
}

// The box over a window whose fetch takes a while, while it shows.
FetchBox* shownFetchBox() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (auto* box = dynamic_cast<FetchBox*>(window); box && box->get_visible()) return box;
    return nullptr;
}

TEST_F(PictureFreeTest, ModeOffFetchesNothingItself) {
    frmBrowser& w = *first;
    EXPECT_TRUE(w.state.blnShowPictures);
    EXPECT_FALSE(w.mnuToolsPicture.Checked());
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(w, server.url("/page")));
    ASSERT_TRUE(waitUntil([&] { return requests("/picture.png", false) == 1; }));
    EXPECT_EQ(requests("/page", true), 0u);
    EXPECT_EQ(requests("/page", false), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

TEST_F(PictureFreeTest, SwitchingIsPerWindowAndTwiceReturnsToTheStart) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    hidePictures(w);
    EXPECT_TRUE(w.mnuToolsPicture.Checked());
    EXPECT_TRUE(other.state.blnShowPictures);
    EXPECT_FALSE(other.mnuToolsPicture.Checked());
    w.mnuFileNewWindow.activate();
    frmBrowser& third = *w.state.frmNewWindow;
    EXPECT_TRUE(third.state.blnShowPictures);
    EXPECT_FALSE(third.mnuToolsPicture.Checked());
    w.mnuToolsPicture.activate();
    EXPECT_TRUE(w.state.blnShowPictures);
    EXPECT_FALSE(w.mnuToolsPicture.Checked());
    EXPECT_TRUE(
        webkit_settings_get_auto_load_images(webkit_web_view_get_settings(w.wb.engineView())));
}

TEST_F(PictureFreeTest, PagesAreFetchedHereAndShownFromTheCopy) {
    frmBrowser& w = *first;
    hidePictures(w);
    struct Row {
        const char* name;
        std::string body;
    } rows[] = {
        {"plain", "<p>plain</p>"},
        {"quotes and line ends", "<p>say \"hi\"</p>\r\n<p>two</p>\n"},
        {"empty", ""},
        {"UTF-8", "<p>Zürich – 東京</p>"},
        {"binary with NUL", std::string("<p>a\0b</p>", 10)},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = "/p" + std::to_string(n++);
        server.route(path, test::Response{.body = row.body + "<img src='/picture.png'>"});
        int announced = 0;
        Connections heard;
        heard += w.wb.BeforeNavigate2.connect(
            [&](const std::string&, Navigation&, bool&) { ++announced; });
        w.wb.Navigate(server.url(path));
        // The copy shows under the page's own address.
        ASSERT_TRUE(loaded(w, server.url(path)));
        sentinel(w);
        EXPECT_EQ(folder.read("cache.htm"), "\"" + row.body + "<img src='/picture.png'>\"\r\n");
        EXPECT_EQ(requests(path, true), 1u);
        EXPECT_EQ(requests(path, false), 0u);
        EXPECT_EQ(announced, 1); // the copy's own load asks for no decision
    }
    EXPECT_EQ(requests("/picture.png", false), 0u);
    EXPECT_EQ(requests("/picture.png", true), 0u);
    // The last copy as the view shows it: a NUL reads as its parser reads it.
    EXPECT_NE(test::evaluate(w.wb.engineView(), "document.body.textContent").find("a\uFFFDb"),
              std::string::npos);
    // While pictures are hidden the address box stays as it was.
    EXPECT_EQ(text(w), folder.path() + "/default.htm");
}

// A copy's own navigations (a meta refresh, a script's) are fetched like any other; a frame in a
// copy loads nothing, and is never taken for the page.
TEST_F(PictureFreeTest, EveryNavigationOfACopyIsFetched) {
    frmBrowser& w = *first;
    hidePictures(w);
    int n = 0;
    for (const test::HostilePage& page : test::hostilePages()) {
        if (page.attack != test::Attack::leavesItsCopy) continue;
        SCOPED_TRACE(page.name);
        const std::string tag = std::to_string(n++);
        for (const auto& [path, response] : page.routes)
            server.route(path, response);
        server.route("/target",
                     test::Response{.body = "<p>target " + tag + "</p><img src='/picture.png'>"});
        server.clearRequests();
        std::vector<std::string> announced;
        Connections heard;
        heard += w.wb.BeforeNavigate2.connect(
            [&](const std::string& url, Navigation&, bool&) { announced.push_back(url); });
        w.wb.Navigate(server.url("/hostile"));
        ASSERT_TRUE(
            waitUntil([&] { return shownText(w).find("target " + tag) != std::string::npos; }));
        EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/target"));
        EXPECT_EQ(folder.read("cache.htm"),
                  "\"<p>target " + tag + "</p><img src='/picture.png'>\"\r\n");
        EXPECT_EQ(announced,
                  (std::vector<std::string>{server.url("/hostile"), server.url("/target")}));
        EXPECT_EQ(requests("/target", true), 1u);
        EXPECT_EQ(requests("/target", false), 0u);
        EXPECT_EQ(server.count("/frame") + server.count("/object"), 0u);
    }
    EXPECT_EQ(n, 5);
    EXPECT_EQ(server.count("/picture.png"), 0u);
}

TEST_F(PictureFreeTest, LocalAndInternalPagesPassUntouched) {
    frmBrowser& w = *first;
    hidePictures(w);
    folder.write("local.htm", "<p>local</p>");
    w.wb.Navigate(folder.file("local.htm"));
    ASSERT_TRUE(loaded(w, "file://" + folder.file("local.htm")));
    w.wb.Navigate("about:blank");
    ASSERT_TRUE(loaded(w, "about:blank"));
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

TEST_F(PictureFreeTest, AFailedFetchShowsCurlsMessageAndThePageLoadsAsUsual) {
    frmBrowser& w = *first;
    hidePictures(w);
    const test::ClosedPort closed;
    const std::string dead = closed.url("/gone");
    test::BoxAnswerer answerer;
    w.wb.Navigate(dead);
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    const test::SeenBox& box = answerer.seen()[0];
    EXPECT_EQ(box.title, "Zendrel");
    EXPECT_EQ(box.text.rfind("Failed to connect to 127.0.0.1", 0), 0u) << box.text;
    EXPECT_EQ(box.icon, ""); // the interception's box has no icon
    EXPECT_EQ(box.buttons, 1);
    // Not cancelled: the view goes on to the address itself and shows its own error page.
    ASSERT_TRUE(waitUntil([&] { return test::currentUri(w.wb.engineView()) == dead; }));
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

TEST_F(PictureFreeTest, ARedirectToALocalFileIsRefused) {
    frmBrowser& w = *first;
    hidePictures(w);
    server.route("/sneaky",
                 test::Response{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/sneaky"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_NE(answerer.seen()[0].text.find("file"), std::string::npos) << answerer.seen()[0].text;
    // Not cancelled: the view asks for the address itself once the handler is done.
    ASSERT_TRUE(waitUntil([&] { return requests("/sneaky", false) > 0; }));
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

TEST(PictureFreeUnwritable, TheNavigationStaysCancelledAndThePageStays) {
    test::TempFolder base;
    test::TestServer server;
    server.route("/page", test::Response{.body = "page"});
    server.route("/before", test::Response{.body = "before"});
    // A folder where the copy should be: it cannot be written.
    std::filesystem::create_directory(base.file("cache.htm"));
    Program program{test::application(), base.path()};
    frmBrowser& w = program.openBrowserWindow();
    const std::string start = server.url("/before");
    w.wb.Navigate(start);
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), start));
    w.mnuToolsPicture.activate();
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(
        answerer.seen()[0].text.rfind("Can't write the page copy " + base.file("cache.htm"), 0), 0u)
        << answerer.seen()[0].text;
    EXPECT_EQ(answerer.seen()[0].title, "Zendrel");
    // A request of the start page's own, after the cancelled navigation: the view's request
    // for the page, had it gone ahead, would have come before it.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), server));
    EXPECT_EQ(test::currentUri(w.wb.engineView()), start);
    EXPECT_EQ(server.count("/page"), 1u); // our own fetch only
    w.close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
}

TEST_F(PictureFreeTest, ACopyThatIsAFolderShowsTheFileFailure) {
    frmBrowser& w = *first;
    hidePictures(w);
    std::filesystem::create_directory(folder.file("cache.htm"));
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(answerer.seen()[0].text.rfind("Can't write the page copy", 0), 0u);
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("cache.htm")));
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().rfind(".cache.htm", 0), std::string::npos)
            << "left behind";
}

TEST_F(PictureFreeTest, EachCopyHasItsOwnHistoryEntry) {
    frmBrowser& w = *first;
    hidePictures(w);
    for (const char* name : {"one", "two", "three"})
        server.route(std::string("/") + name,
                     test::Response{.body = std::string("<p>page ") + name +
                                            "</p><img src='picture.png'><a href='next'>next</a>"});
    for (const char* name : {"/one", "/two", "/three"}) {
        w.wb.Navigate(server.url(name));
        ASSERT_TRUE(loaded(w, server.url(name)));
    }
    EXPECT_NE(shownText(w).find("page three"), std::string::npos);
    // A relative link resolves against the page's own address.
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "document.links[0].href"), server.url("/next"));
    struct Step {
        const char* name;
        bool back;
        const char* page;
    } steps[] = {{"back", true, "/two"},
                 {"back again", true, "/one"},
                 {"forward", false, "/two"},
                 {"forward again", false, "/three"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (step.back ? w.cmdBack : w.cmdFoward).clicked();
        ASSERT_TRUE(loaded(w, server.url(step.page)));
        EXPECT_NE(shownText(w).find(std::string("page ") + (step.page + 1)), std::string::npos);
    }
    sentinel(w);
    EXPECT_EQ(server.count("/picture.png"), 0u);
}

TEST_F(PictureFreeTest, TwoWindowsEachShowTheirOwnPage) {
    frmBrowser& w = *first;
    frmBrowser& other = secondWindow();
    hidePictures(w);
    hidePictures(other);
    server.route("/mine", test::Response{.body = "<p>mine</p>"});
    server.route("/theirs", test::Response{.body = "<p>theirs</p>"});
    w.wb.Navigate(server.url("/mine"));
    other.wb.Navigate(server.url("/theirs"));
    ASSERT_TRUE(loaded(w, server.url("/mine")));
    ASSERT_TRUE(loaded(other, server.url("/theirs")));
    EXPECT_EQ(shownText(w), "\"\nmine\n\n\"");
    EXPECT_EQ(shownText(other), "\"\ntheirs\n\n\"");
    // Refresh fetches the window's own page again, in place.
    server.route("/mine", test::Response{.body = "<p>mine again</p>"});
    w.cmdRefresh.clicked();
    ASSERT_TRUE(waitUntil([&] { return requests("/mine", true) == 2; }));
    ASSERT_TRUE(loaded(w, server.url("/mine")));
    ASSERT_TRUE(waitUntil([&] { return shownText(w).find("mine again") != std::string::npos; }));
    EXPECT_EQ(shownText(other), "\"\ntheirs\n\n\"");
    EXPECT_FALSE(webkit_web_view_can_go_forward(w.wb.engineView()));
    EXPECT_EQ(g_list_length(webkit_back_forward_list_get_back_list(
                  webkit_web_view_get_back_forward_list(w.wb.engineView()))),
              1u); // the start page; the refreshed copy kept its entry
}

TEST_F(PictureFreeTest, TheServersCharacterSetAndTextTypeAreKept) {
    frmBrowser& w = *first;
    hidePictures(w);
    struct Row {
        const char* name;
        std::string contentType, body, shown;
    } rows[] = {
        {"latin-1", "text/html; charset=iso-8859-1", "<p>caf\xe9 na\xefve</p>",
         "\"\ncafé naïve\n\n\""},
        {"UTF-8 declared", "text/html; charset=utf-8", "<p>café</p>", "\"\ncafé\n\n\""},
        {"plain text is text", "text/plain", "<script>document.title='ran'</script>",
         "\"<script>document.title='ran'</script>\"\n"},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = "/c" + std::to_string(n++);
        server.route(path, test::Response{.contentType = row.contentType, .body = row.body});
        w.wb.Navigate(server.url(path));
        ASSERT_TRUE(loaded(w, server.url(path)));
        EXPECT_EQ(shownText(w), row.shown);
        EXPECT_NE(test::evaluate(w.wb.engineView(), "document.title"), "ran");
        // The copy on disk holds the bytes as they came.
        EXPECT_EQ(folder.read("cache.htm"), "\"" + row.body + "\"\r\n");
    }
}

TEST_F(PictureFreeTest, TwoSitesKeepTheirStorageApart) {
    frmBrowser& w = *first;
    hidePictures(w);
    test::TestServer otherSite;
    server.route("/bank", test::Response{.body = "<script>localStorage.setItem('token','secret');"
                                                 "document.cookie='session=secret'</script>"});
    otherSite.route("/thief", test::Response{.body = "<p>thief</p>"});
    w.wb.Navigate(server.url("/bank"));
    ASSERT_TRUE(loaded(w, server.url("/bank")));
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "location.origin"), server.url(""));
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "localStorage.getItem('token')"), "secret");
    // Another host on the loopback: cookies are kept per host, storage per origin.
    const std::string thief = "http://localhost:" + std::to_string(otherSite.port()) + "/thief";
    w.wb.Navigate(thief);
    ASSERT_TRUE(loaded(w, thief));
    EXPECT_EQ(otherSite.count("/thief"), 1u);
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "location.origin"),
              "http://localhost:" + std::to_string(otherSite.port()));
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "String(localStorage.getItem('token'))"), "null");
    EXPECT_EQ(test::evaluate(w.wb.engineView(), "document.cookie"), "");
}

TEST_F(PictureFreeTest, AFormThatPostsKeepsItsDataAndItsPicturesHidden) {
    frmBrowser& w = *first;
    hidePictures(w);
    server.route("/form", test::Response{.body = "<form method=post action='/submit'>"
                                                 "<input name=field value='typed text'></form>"});
    server.route("/submit", test::Response{.body = "<p>received</p><img src='/picture.png'>"});
    w.wb.Navigate(server.url("/form"));
    ASSERT_TRUE(loaded(w, server.url("/form")));
    test::evaluate(w.wb.engineView(), "document.forms[0].submit(); 'sent'");
    ASSERT_TRUE(waitUntil([&] { return server.count("/submit") == 1; }));
    ASSERT_TRUE(loaded(w, server.url("/submit")));
    const test::Request sent = [&] {
        for (const auto& request : server.requests())
            if (request.path == "/submit") return request;
        return test::Request{};
    }();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.body, "field=typed+text");
    EXPECT_FALSE(fromZendrel(sent)); // the view sent it; the program fetched nothing
    EXPECT_NE(shownText(w).find("received"), std::string::npos);
    sentinel(w);
    EXPECT_EQ(server.count("/picture.png"), 0u);
}

TEST_F(PictureFreeTest, AFailedFetchLetsThePageLoadWithItsPictures) {
    frmBrowser& w = *first;
    hidePictures(w);
    server.route("/copy", test::Response{.body = "<p>copy</p><img src='/copy.png'>"});
    // The program's own fetch gets no answer; the view's request gets the page.
    server.route("/choosy", [](const test::Request& request) {
        if (fromZendrel(request)) return test::Response{.raw = [](int) {}};
        return test::Response{.body = "<p>page</p><img src='/picture.png'>"};
    });
    w.wb.Navigate(server.url("/copy"));
    ASSERT_TRUE(loaded(w, server.url("/copy")));
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/choosy"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(answerer.seen()[0].text, "Empty reply from server");
    ASSERT_TRUE(loaded(w, server.url("/choosy")));
    EXPECT_TRUE(waitUntil([&] { return requests("/picture.png", false) == 1; }));
    EXPECT_EQ(server.count("/copy.png"), 0u); // not even the copy shown before
}

TEST_F(PictureFreeTest, ARedirectLoopIsOneFetchWithOneBox) {
    frmBrowser& w = *first;
    hidePictures(w);
    int hops = 0;
    server.route("/loop", [&](const test::Request&) {
        return test::Response{
            .status = 302,
            .headers = {{"Location", "/loop?" + std::to_string(++hops)}, {"Connection", "close"}}};
    });
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/loop"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(answerer.seen()[0].text, "Maximum (20) redirects followed");
    // The view follows the redirects itself, as its own navigation; none is fetched again.
    ASSERT_TRUE(waitUntil([&] { return requests("/loop", false) > 20; }, 30s));
    // The view's own navigation ends at its own limit; a second fetch would have come before.
    ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(w.wb.engineView()); }, 30s));
    EXPECT_EQ(requests("/loop", true), 21u); // one fetch: the address and its 20 redirects
    EXPECT_EQ(answerer.seen().size(), 1u);
}

// A server that sends a byte every 200 ms: above any stall limit, it would take minutes.
class DrippingServerTest : public PictureFreeTest {
  protected:
    DrippingServerTest() {
        server.route("/drip", test::Response{.raw = [](int connection) {
                         test::drip(connection, 200ms, 60s);
                     }});
    }
};

TEST_F(DrippingServerTest, TheBoxShowsAndCancelEndsTheFetch) {
    frmBrowser& w = *first;
    frmBrowser& other = secondWindow();
    hidePictures(w);
    const std::string before = text(other);
    int otherDraws = 0;
    other.signal_draw().connect([&](const Cairo::RefPtr<Cairo::Context>&) {
        ++otherDraws;
        return false;
    });
    FetchBox* box = nullptr;
    int drawsAtBox = 0;
    bool typed = false, typedEarly = false, cancelled = false;
    std::string boxTitle, boxText;
    const auto started = std::chrono::steady_clock::now();
    std::chrono::steady_clock::duration boxAfter{};
    // Looks on from the main loop that the waiting fetch keeps turning, as the user would:
    // the box shows, the other window draws but takes no typing, and Cancel is chosen.
    sigc::connection watcher = Glib::signal_timeout().connect(
        [&] {
            if (!box) {
                // Typed while the fetch waits and before its box shows.
                if (!typedEarly && server.count("/drip") == 1 && !shownFetchBox()) {
                    gtk_test_widget_send_key(GTK_WIDGET(other.cmbAd.get_entry()->gobj()), GDK_KEY_y,
                                             GdkModifierType(0));
                    typedEarly = true;
                }
                if ((box = shownFetchBox())) {
                    boxAfter = std::chrono::steady_clock::now() - started;
                    boxTitle = box->get_title();
                    boxText = box->text();
                    drawsAtBox = otherDraws;
                    other.queue_draw();
                    // Typed into the other window, then a key the box takes: once the box has
                    // had its key, the other window has had the one before it.
                    gtk_test_widget_send_key(GTK_WIDGET(other.cmbAd.get_entry()->gobj()), GDK_KEY_x,
                                             GdkModifierType(0));
                    test::sendKey(*box->get_action_area()->get_children().front(), GDK_KEY_Shift_L);
                    typed = true;
                }
                return true;
            }
            if (otherDraws == drawsAtBox) return true;
            cancelButton(*box).clicked();
            cancelled = true;
            return false;
        },
        50);
    w.wb.Navigate(server.url("/drip"));
    ASSERT_TRUE(waitUntil([&] { return cancelled && !shownFetchBox(); }, 20s));
    watcher.disconnect();
    EXPECT_TRUE(typed && typedEarly);
    EXPECT_GE(boxAfter, 450ms);
    EXPECT_EQ(boxTitle, "Zendrel");
    EXPECT_EQ(boxText, "Fetching " + server.url("/drip") + "...");
    EXPECT_GT(otherDraws, drawsAtBox); // the other window kept drawing
    EXPECT_EQ(text(other), before);    // and took no input
}

// While one window's fetch waits, no handler of another window runs: that window's navigation
// and its events wait, and come after the fetch, in their order.
TEST_F(DrippingServerTest, AnotherWindowsEventsComeAfterTheFetch) {
    frmBrowser& w = *first;
    frmBrowser& other = secondWindow();
    hidePictures(w);
    std::vector<std::string> heard;
    bool heardDuringFetch = false;
    Connections listening;
    listening += other.wb.StatusTextChange.connect([&](const std::string& text) {
        heard.push_back(text);
        heardDuringFetch = heardDuringFetch || w.fetching();
    });
    w.wb.Navigate(server.url("/drip"));
    ASSERT_TRUE(waitUntil([&] { return requests("/drip", true) == 1; }));
    other.wb.Navigate(server.url("/page"));
    // The box shows half a second into the fetch: the other page had time to load meanwhile.
    FetchBox* box = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (box = shownFetchBox()) != nullptr; }));
    cancelButton(*box).clicked();
    ASSERT_TRUE(loaded(other, server.url("/page")));
    ASSERT_TRUE(waitUntil([&] { return other.lblStat.get_text() == "Ready"; }));
    EXPECT_FALSE(heardDuringFetch);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.front(), "Opening page " + server.url("/page") + "...");
}

// Cancel is the user's no to the navigation: no box, nothing loads, the page shown stays and
// the status line says what it says after Stop.
TEST_F(DrippingServerTest, CancelOrEscapeOnTheBoxRefusesTheNavigation) {
    frmBrowser& w = *first;
    hidePictures(w);
    server.route("/shown", test::Response{.body = "<p>shown</p>"});
    server.route("/after", test::Response{.body = "<p>after</p>"});
    const struct Row {
        const char* name;
        std::function<void(FetchBox&)> refuse;
    } rows[] = {
        {"Cancel", [](FetchBox& box) { cancelButton(box).clicked(); }},
        // The box goes on the press, so its release may reach another window or none: the
        // key is sent without waiting for it, and the box's going is what the test waits for.
        {"Escape",
         [](FetchBox& box) {
             gtk_test_widget_send_key(GTK_WIDGET(cancelButton(box).gobj()), GDK_KEY_Escape,
                                      GdkModifierType(0));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        w.wb.Navigate(server.url("/shown"));
        ASSERT_TRUE(loaded(w, server.url("/shown")));
        server.clearRequests();
        bool refused = false;
        sigc::connection watcher = Glib::signal_timeout().connect(
            [&] {
                FetchBox* box = shownFetchBox();
                if (!box) return true;
                row.refuse(*box);
                refused = true;
                return false;
            },
            50);
        test::BoxAnswerer answerer;
        w.wb.Navigate(server.url("/drip"));
        ASSERT_TRUE(waitUntil([&] { return refused && !shownFetchBox(); }, 20s));
        watcher.disconnect();
        ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Ready"; }));
        EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/shown"));
        EXPECT_NE(shownText(w).find("shown"), std::string::npos);
        // A later page of the user's: by then the refused one had every chance to load.
        w.wb.Navigate(server.url("/after"));
        ASSERT_TRUE(loaded(w, server.url("/after")));
        EXPECT_EQ(requests("/drip", true), 1u);
        EXPECT_EQ(requests("/drip", false), 0u);
        EXPECT_TRUE(answerer.seen().empty());
        EXPECT_EQ(server.count("/picture.png"), 0u);
    }
}

TEST_F(DrippingServerTest, TheTotalLimitEndsTheFetch) {
    frmBrowser& w = *first;
    hidePictures(w);
    w.Inet1.totalLimit = 2s;
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/drip"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }, 20s));
    EXPECT_EQ(answerer.seen()[0].text.rfind("Operation timed out after 2", 0), 0u)
        << answerer.seen()[0].text;
}

TEST_F(PictureFreeTest, WorkingOfflineFetchesNothing) {
    frmBrowser& w = *first;
    hidePictures(w);
    w.mnuFileOffline.activate();
    test::BoxAnswerer answerer;
    const test::LoadCounter loads(w.wb.engineView());
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(answerer.seen()[0].text, "Working offline");
    // The view's own navigation, after the handler, ends (offline, without the network).
    ASSERT_TRUE(waitUntil([&] { return loads.finished() > 0; }));
    EXPECT_EQ(requests("/page", true), 0u);
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

} // namespace
} // namespace zendrel
