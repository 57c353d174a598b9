#include "OfflineMode.h"
#include "Gui.h"
#include "TempFolder.h"
#include "TestServer.h"
#include "WebBrowser.h"

#include <filesystem>

#include <gtest/gtest.h>
#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// A page of this machine that asks the server for a picture and a frame.
constexpr const char* pageWithRequests =
    "<img src='%1/picture.png'><iframe src='%1/frame'></iframe>";

class OfflineModeTest : public ::testing::Test {
  protected:
    std::string store() const { return home.file("filters"); }
    // Shows a view that works offline with the given rules.
    WebBrowser& view(const OfflineMode& rules) {
        wb = std::make_unique<WebBrowser>(&rules);
        window.set_default_size(400, 300);
        window.add(wb->widget());
        window.show_all();
        wb->setOffline(true);
        return *wb;
    }
    // A local page that asks the server for a picture and a frame.
    std::string localPage() {
        std::string page = pageWithRequests;
        for (std::size_t at; (at = page.find("%1")) != std::string::npos;)
            page.replace(at, 2, server.url(""));
        home.write("page.htm", page);
        return home.file("page.htm");
    }
    // The compile's answer waited for.
    static bool answered(const OfflineMode& rules) {
        return waitUntil([&] { return rules.rules() != OfflineMode::Rules::Compiling; }, 10s);
    }
    bool showsOfflinePage(WebBrowser& view) {
        return waitUntil([&] {
            const char* title = webkit_web_view_get_title(view.engineView());
            return title && std::string(title) == "Working offline" &&
                   !webkit_web_view_is_loading(view.engineView());
        });
    }

    test::TempFolder home;
    test::TestServer server;
    Gtk::Window window;
    std::unique_ptr<WebBrowser> wb;
};

TEST_F(OfflineModeTest, ALateAnswerStillMakesTheRulesReady) {
    const OfflineMode rules(store(), OfflineMode::ruleList);
    EXPECT_EQ(rules.rules(), OfflineMode::Rules::Compiling);
    WebBrowser& offline = view(rules);
    ASSERT_TRUE(waitUntil([&] { return rules.rules() == OfflineMode::Rules::Ready; }));
    // The rules come into the view at its next navigation and block what its page asks for.
    offline.Navigate(localPage());
    // The page's load ends once its picture and its frame have been answered or blocked: a
    // request of theirs that left would have reached the server before.
    ASSERT_TRUE(test::waitForLoad(offline.engineView(), "file://" + home.file("page.htm")));
    EXPECT_EQ(server.count("/picture.png"), 0u);
    EXPECT_EQ(server.count("/frame"), 0u);
}

TEST_F(OfflineModeTest, AModeGoneBeforeItsAnswerLeavesTheAnswerItsOwnState) {
    for (int i = 0; i < 5; ++i)
        OfflineMode(store(), OfflineMode::ruleList);
    // The answers arrive now, each into state that outlived its mode.
    const OfflineMode after(store(), OfflineMode::ruleList);
    ASSERT_TRUE(answered(after));
    EXPECT_EQ(after.rules(), OfflineMode::Rules::Ready);
    ASSERT_TRUE(waitUntil([] { return OfflineMode::answersDue() == 0; }));
}

TEST_F(OfflineModeTest, WithoutRulesTheViewStillRefusesToLeaveTheMachine) {
    const OfflineMode rules(store(), "these are no rules");
    ASSERT_TRUE(answered(rules));
    ASSERT_EQ(rules.rules(), OfflineMode::Rules::Failed);
    WebBrowser& offline = view(rules);
    server.route("/page", test::Response{.body = "online"});
    offline.Navigate(server.url("/page"));
    ASSERT_TRUE(showsOfflinePage(offline));
    EXPECT_EQ(server.count("/page"), 0u);
    // A local page's frame stays away from the network too.
    offline.Navigate(localPage());
    // Its load ends once the frame's navigation has been refused or has loaded.
    ASSERT_TRUE(test::waitForLoad(offline.engineView(), "file://" + home.file("page.htm")));
    EXPECT_EQ(server.count("/frame"), 0u);
    // Online again, the page loads.
    offline.setOffline(false);
    offline.Navigate(server.url("/page"));
    ASSERT_TRUE(test::waitForLoad(offline.engineView(), server.url("/page")));
    EXPECT_EQ(server.count("/page"), 1u);
}

TEST_F(OfflineModeTest, AStoreFolderThatCannotHoldTheRulesStillBlocksWhatAPageAsksFor) {
    const std::string file = home.file("a file");
    home.write("a file", "not a folder");
    const std::string sealed = home.file("sealed");
    std::filesystem::create_directory(sealed);
    const test::SealedFolder seal(sealed);
    ASSERT_TRUE(seal.sealed());
    const struct {
        const char* name;
        std::string folder;
    } rows[] = {
        {"a file in the folder's place", file},
        {"a folder that cannot be written", sealed + "/filters"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const OfflineMode rules(row.folder, OfflineMode::ruleList);
        ASSERT_TRUE(answered(rules));
        EXPECT_EQ(rules.rules(), OfflineMode::Rules::Ready);
        WebBrowser& offline = view(rules);
        offline.Navigate(localPage());
        ASSERT_TRUE(test::waitForLoad(offline.engineView(), "file://" + home.file("page.htm")));
        EXPECT_EQ(server.count("/picture.png"), 0u);
        EXPECT_EQ(server.count("/frame"), 0u);
        window.remove();
        wb.reset();
    }
}

TEST(OfflineModePage, NamesTheAddressEscaped) {
    const std::string page = OfflineMode::page("http://x.org/<script>&\"");
    EXPECT_NE(page.find("<title>Working offline</title>"), std::string::npos);
    EXPECT_NE(page.find("http://x.org/&lt;script&gt;&amp;&quot;"), std::string::npos);
    EXPECT_EQ(page.find("<script>"), std::string::npos);
}

} // namespace
} // namespace zendrel
