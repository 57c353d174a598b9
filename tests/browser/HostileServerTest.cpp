#include "BrowserFixture.h"
#include "Hostile.h"
#include "frmSource.h"

#include <filesystem>
#include <ostream>

namespace zendrel {
namespace test {
// A case in the failure messages is its name.
void PrintTo(const HostileCase& hostile, std::ostream* out) {
    *out << hostile.name;
}
} // namespace test

namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Each misbehaving server, met by picture-free browsing and by View Source. The stall limit is
// short here, so the servers that stall or drip fail in seconds.
class HostileServerTest : public test::BrowserFixture,
                          public testing::WithParamInterface<test::HostileCase> {
  protected:
    HostileServerTest() { first->Inet1.stallLimit = 3s; }
};

// Picture-free browsing of the hostile page: the box for a failure, else the copy.
TEST_P(HostileServerTest, PictureFreeBrowsing) {
    const test::HostileCase& hostile = GetParam();
    frmBrowser& w = *first;
    if (w.state.blnShowPictures) w.mnuToolsPicture.activate();
    std::filesystem::remove(folder.file("cache.htm"));
    server.route("/hostile", test::Response{.raw = hostile.answer});
    test::BoxAnswerer answerer;
    const test::LoadCounter loads(w.wb.engineView());
    w.wb.Navigate(server.url("/hostile"));
    if (hostile.code != 0) {
        ASSERT_TRUE(waitUntil([&] { return !answerer.seen().empty(); }, 60s));
        // Not cancelled: the view goes on with the page itself, once the box has gone. Spare
        // it the rest.
        ASSERT_TRUE(waitUntil([&] { return loads.started() > 0; }));
        w.wb.Stop();
        EXPECT_EQ(answerer.seen()[0].title, "Zendrel");
        EXPECT_FALSE(answerer.seen()[0].text.empty());
        EXPECT_FALSE(std::filesystem::exists(folder.file("cache.htm")));
    } else {
        ASSERT_TRUE(
            waitUntil([&] { return std::filesystem::exists(folder.file("cache.htm")); }, 60s));
        ASSERT_TRUE(loaded(w, server.url("/hostile")));
        EXPECT_TRUE(answerer.seen().empty());
        EXPECT_EQ(folder.read("cache.htm"), "\"" + hostile.body + "\"\r\n");
    }
    // A page that keeps its process too busy to hear Stop ends only with that process,
    // after some seconds of check-ins: on a busy machine, well beyond a plain load's wait.
    ASSERT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(w.wb.engineView()); }, 60s));
}

// View Source of the hostile page after a good one: the earlier text for a failure.
TEST_P(HostileServerTest, ViewSource) {
    const test::HostileCase& hostile = GetParam();
    frmBrowser& w = *first;
    server.route("/good", test::Response{.body = "earlier text"});
    setText(w, server.url("/good"));
    ASSERT_TRUE(test::viewSource(w));
    server.route("/hostile", test::Response{.raw = hostile.answer});
    setText(w, server.url("/hostile"));
    test::BoxAnswerer none;
    ASSERT_TRUE(test::viewSource(w));
    EXPECT_TRUE(none.seen().empty());
    ASSERT_NE(program.openSourceWindow(), nullptr);
    const std::string shown = program.openSourceWindow()->txtSource.text();
    if (hostile.code != 0)
        EXPECT_EQ(shown, "earlier text");
    else
        EXPECT_EQ(shown, hostile.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, HostileServerTest, testing::ValuesIn(test::hostileCases()),
                         [](const testing::TestParamInfo<test::HostileCase>& param) {
                             return test::caseName(param.param);
                         });

} // namespace
} // namespace zendrel
