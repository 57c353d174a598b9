#include "BrowserFixture.h"
#include "Hostile.h"
#include "frmSource.h"

#include <filesystem>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class HostileServerTest : public test::BrowserFixture {
  protected:
    // Picture-free browsing of the hostile page: the box for a failure, else the copy.
    void browseWithoutPictures(const test::HostileCase& hostile) {
        SCOPED_TRACE(hostile.name);
        frmBrowser& w = *first;
        if (w.state.blnShowPictures) w.mnuToolsPicture.activate();
        std::filesystem::remove(folder.file("cache.htm"));
        server.route("/hostile", test::Response{.raw = hostile.answer});
        test::BoxAnswerer answerer;
        w.wb.Navigate(server.url("/hostile"));
        if (hostile.code != 0) {
            ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }, 60s));
            // Not cancelled: the view goes on with the page itself. Spare it the rest.
            test::pump(300ms);
            w.wb.Stop();
            EXPECT_EQ(answerer.seen()[0].title, "Zendrel");
            EXPECT_FALSE(answerer.seen()[0].text.empty());
            EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
        } else {
            ASSERT_TRUE(
                waitUntil([&] { return std::filesystem::exists(folder.file("cache.htm")); }, 60s));
            ASSERT_TRUE(loaded(w, server.url("/hostile")));
            EXPECT_TRUE(answerer.seen().empty());
            EXPECT_EQ(folder.read("cache.htm").front(), '"');
        }
        // A page that keeps its process too busy to hear Stop ends only with that process,
        // after some seconds of check-ins: on a busy machine, well beyond a plain load's wait.
        ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(w.wb.engineView()); }, 60s));
    }

    // View Source of the hostile page after a good one: the earlier text for a failure.
    void viewSource(const test::HostileCase& hostile) {
        SCOPED_TRACE(hostile.name);
        frmBrowser& w = *first;
        server.route("/good", test::Response{.body = "earlier text"});
        setText(w, server.url("/good"));
        w.mnuViewSource.activate();
        server.route("/hostile", test::Response{.raw = hostile.answer});
        setText(w, server.url("/hostile"));
        test::BoxAnswerer none;
        w.mnuViewSource.activate();
        EXPECT_TRUE(none.seen().empty());
        ASSERT_NE(program.openSourceWindow(), nullptr);
        const std::string shown = program.openSourceWindow()->txtSource.text();
        if (hostile.code != 0)
            EXPECT_EQ(shown, "earlier text");
        else
            EXPECT_NE(shown, "earlier text");
    }
};

TEST_F(HostileServerTest, PictureFreeBrowsingEndsInTheBox) {
    for (const test::HostileCase& hostile : test::hostileCases())
        if (!hostile.slow) browseWithoutPictures(hostile);
}

TEST_F(HostileServerTest, ViewSourceKeepsTheEarlierText) {
    for (const test::HostileCase& hostile : test::hostileCases())
        if (!hostile.slow) viewSource(hostile);
}

TEST_F(HostileServerTest, PictureFreeBrowsingOfAStalledServer) {
    browseWithoutPictures(test::hostileCases()[0]);
}
TEST_F(HostileServerTest, PictureFreeBrowsingOfADrip) {
    browseWithoutPictures(test::hostileCases()[1]);
}
TEST_F(HostileServerTest, ViewSourceOfAStalledServer) {
    viewSource(test::hostileCases()[0]);
}
TEST_F(HostileServerTest, ViewSourceOfADrip) {
    viewSource(test::hostileCases()[1]);
}

} // namespace
} // namespace zendrel
