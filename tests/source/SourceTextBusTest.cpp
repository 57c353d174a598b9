// The source window's text as a screen reader gets it: over the accessibility bus, read by a
// client in a process of its own. Runs under a session bus of its own (see CMakeLists.txt).
#include "BrowserFixture.h"
#include "BusClient.h"
#include "frmSource.h"

#include <cstdlib>

#include <unistd.h>

namespace zendrel {
namespace {

using test::waitUntil;

// What the client read of the source window's text.
std::string readOverTheBus(const std::string& output) {
    return test::runBusClient(
        {"/usr/bin/python3", ZENDREL_READ_SOURCE_TEXT, std::to_string(getpid()), output, "30"},
        output);
}

class SourceTextBusTest : public test::BrowserFixture {};

TEST_F(SourceTextBusTest, AScreenReaderReadsTheFetchedText) {
    if (!std::getenv("ZENDREL_ACCESSIBILITY_BUS")) GTEST_SKIP() << "needs its own session bus";
    const std::string page = "<p>Grüße\tund 東京 – \"quoted\"</p>\r\nline two\rthree\n";
    server.route("/page", test::Response{.contentType = "text/html; charset=utf-8", .body = page});
    setText(*first, server.url("/page"));
    ASSERT_TRUE(test::viewSource(*first));
    frmSource* source = program.openSourceWindow();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->txtSource.text(), page);
    ASSERT_TRUE(waitUntil([&] { return source->get_mapped(); }));
    EXPECT_EQ(readOverTheBus(folder.file("read.txt")), page);
}

} // namespace
} // namespace zendrel
