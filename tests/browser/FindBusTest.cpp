// The Find window as a screen reader gets it: over the accessibility bus, read by a client in
// a process of its own. Runs under a session bus of its own (see CMakeLists.txt).
#include "BrowserFixture.h"
#include "BusClient.h"

#include <cstdlib>

#include <unistd.h>

namespace zendrel {
namespace {

using test::waitUntil;

class FindBusTest : public test::BrowserFixture {};

TEST_F(FindBusTest, AScreenReaderReadsTheFindWindowAndItsCount) {
    if (!std::getenv("ZENDREL_ACCESSIBILITY_BUS")) GTEST_SKIP() << "needs its own session bus";
    server.route("/page", test::Response{.body = "<p>apple Apple apple</p>"});
    first->wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(*first, server.url("/page")));
    first->present();
    test::sendKey(first->wb.widget(), GDK_KEY_f, GDK_CONTROL_MASK);
    ASSERT_TRUE(first->keys.hasFindWindow());
    frmFind& find = first->keys.findWindow();
    find.txtFind.set_text("apple");
    ASSERT_TRUE(waitUntil([&] { return find.lblMatches.get_text() == "3 matches"; }));
    ASSERT_TRUE(waitUntil([&] { return find.get_mapped(); }));
    const std::string output = folder.file("tree.txt");
    EXPECT_EQ(test::runBusClient({"/usr/bin/python3", ZENDREL_READ_WINDOW_TREE,
                                  std::to_string(getpid()), "Find", output, "30"},
                                 output),
              "dialog\tFind\n"
              "label\tFind:\n"
              "text\tFind\n"
              "push button\tNext\n"
              "push button\tPrevious\n"
              "check box\tMatch case\n"
              "label\t3 matches\n");
}

} // namespace
} // namespace zendrel
