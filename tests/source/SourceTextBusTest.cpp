// The source window's text as a screen reader gets it: over the accessibility bus, read by a
// client in a process of its own. Runs under a session bus of its own (see CMakeLists.txt).
#include "BrowserFixture.h"
#include "frmSource.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <glibmm/main.h>
#include <glibmm/spawn.h>
#include <unistd.h>

namespace zendrel {
namespace {

using test::waitUntil;

// Runs the client while the main loop answers its questions; what it wrote, or why not.
std::string readOverTheBus(const std::string& output) {
    const std::vector<std::string> command = {"/usr/bin/python3", ZENDREL_READ_SOURCE_TEXT,
                                              std::to_string(getpid()), output, "30"};
    Glib::Pid child = 0;
    Glib::spawn_async("", command, Glib::SPAWN_DO_NOT_REAP_CHILD, Glib::SlotSpawnChildSetup(),
                      &child);
    bool ended = false;
    int status = -1;
    auto watch = Glib::signal_child_watch().connect(
        [&](Glib::Pid, int childStatus) {
            status = childStatus;
            ended = true;
        },
        child);
    if (!waitUntil([&] { return ended; }, std::chrono::seconds(45))) {
        kill(child, SIGKILL);
        waitUntil([&] { return ended; }, std::chrono::seconds(5));
        return "<the client did not finish>";
    }
    Glib::spawn_close_pid(child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<the client failed>";
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class SourceTextBusTest : public test::BrowserFixture {};

TEST_F(SourceTextBusTest, AScreenReaderReadsTheFetchedText) {
    if (!std::getenv("ZENDREL_ACCESSIBILITY_BUS")) GTEST_SKIP() << "needs its own session bus";
    const std::string page = "<p>Grüße\tund 東京 – \"quoted\"</p>\r\nline two\rthree\n";
    server.route("/page", test::Response{.contentType = "text/html; charset=utf-8", .body = page});
    setText(*first, server.url("/page"));
    first->mnuViewSource.activate();
    frmSource* source = program.openSourceWindow();
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->txtSource.text(), page);
    ASSERT_TRUE(waitUntil([&] { return source->get_mapped(); }));
    EXPECT_EQ(readOverTheBus(folder.file("read.txt")), page);
}

} // namespace
} // namespace zendrel
