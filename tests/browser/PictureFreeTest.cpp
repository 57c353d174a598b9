#include "BrowserFixture.h"

#include <filesystem>
#include <memory>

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
};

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
        const auto handler = w.wb.BeforeNavigate2;
        int announced = 0;
        w.wb.BeforeNavigate2 = [&](const std::string& url, bool& cancel) {
            ++announced;
            handler(url, cancel);
        };
        w.wb.Navigate(server.url(path));
        ASSERT_TRUE(loaded(w, copyUri()));
        test::pump(200ms);
        EXPECT_EQ(folder.read("cache.htm"), "\"" + row.body + "<img src='/picture.png'>\"\r\n");
        EXPECT_EQ(requests(path, true), 1u);
        EXPECT_EQ(requests(path, false), 0u);
        EXPECT_EQ(announced, 2); // the page, then its copy
        w.wb.BeforeNavigate2 = handler;
    }
    EXPECT_EQ(requests("/picture.png", false), 0u);
    EXPECT_EQ(requests("/picture.png", true), 0u);
    // While pictures are hidden the address box stays as it was.
    EXPECT_EQ(text(w), folder.path() + "/default.htm");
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
    auto closed = std::make_unique<test::TestServer>();
    const std::string dead = closed->url("/gone");
    closed.reset();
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
    test::pump(300ms);
    EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
}

TEST(PictureFreeUnwritable, TheNavigationStaysCancelledAndThePageStays) {
    test::TempFolder base;
    test::TestServer server;
    server.route("/page", test::Response{.body = "page"});
    server.route("/before", test::Response{.body = "before"});
    Program program{test::application(), base.file("missing")};
    frmBrowser& w = program.openBrowserWindow();
    const std::string start = server.url("/before");
    w.wb.Navigate(start);
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), start));
    w.mnuToolsPicture.activate();
    test::BoxAnswerer answerer;
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }));
    EXPECT_EQ(answerer.seen()[0].text.rfind(
                  "Can't write the page copy " + base.file("missing") + "/cache.htm", 0),
              0u)
        << answerer.seen()[0].text;
    EXPECT_EQ(answerer.seen()[0].title, "Zendrel");
    test::pump(500ms);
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

} // namespace
} // namespace zendrel
