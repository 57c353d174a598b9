// What a screen reader hears of a browser window and its Find window: the status line, the
// progress bar and the Find window's count, each telling its changes over the accessibility
// bus. Runs under a session bus of its own (see CMakeLists.txt).
#include "BrowserFixture.h"
#include "BusClient.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <unistd.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class HeardBusTest : public test::BrowserFixture {};

TEST_F(HeardBusTest, AScreenReaderHearsTheStatusTheProgressAndTheFindCount) {
    if (!std::getenv("ZENDREL_ACCESSIBILITY_BUS")) GTEST_SKIP() << "needs its own session bus";
    frmBrowser& w = *first;
    server.route("/page", test::Response{.body = "<p>apple Apple apple</p>"});
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(w, server.url("/page")));
    ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Ready"; }));
    w.present();
    test::sendKey(w.wb.widget(), GDK_KEY_f, GDK_CONTROL_MASK);
    frmFind& find = w.keys.findWindow();
    find.txtFind.set_text("apple");
    ASSERT_TRUE(waitUntil([&] { return find.lblMatches.get_text() == "3 matches"; }));
    ASSERT_TRUE(waitUntil([&] { return find.get_mapped(); }));

    const std::string ready = folder.file("ready"), output = folder.file("heard.txt");
    test::BusClient client({"/usr/bin/python3", ZENDREL_HEAR_PROGRAM, std::to_string(getpid()),
                            ready, output, "All heard", "90"},
                           output);
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(ready); }, 60s)) << client.finish();
    const auto heard = [&] {
        std::ifstream in(output, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    };
    std::string expected = "progress bar\tLoading\thidden\t0 %\n"
                           "status bar\tReady\tshowing\n"
                           "label\t3 matches\tshowing\tlive polite\n";
    EXPECT_EQ(heard(), expected);

    // Each step is heard before the next is made: a screen reader reads a value when it hears
    // that it changed. A step that must be heard as nothing is shown so by the next one.
    const std::string announced = "Opening page " + server.url("/next") + "...";
    const auto progress = [&](std::int32_t p) { w.wb.ProgressChange(p, WebBrowser::progressMax); };
    struct Step {
        const char* name;
        std::function<void()> act;
        std::string heard;
    } steps[] = {
        {"a load's first progress", [&] { progress(1525); },
         "heard\tprogress bar\tshowing\t1\nheard\tprogress bar\tvalue\t50 %\n"},
        {"more", [&] { progress(2000); }, "heard\tprogress bar\tvalue\t66 %\n"},
        {"a smaller value leaves the longer fill", [&] { progress(1000); }, ""},
        {"all", [&] { progress(3000); }, "heard\tprogress bar\tvalue\t100 %\n"},
        {"an announcement", [&] { w.wb.StatusTextChange(announced); },
         "heard\tstatus bar\tname\t" + announced + "\n"},
        {"the end of loading", [&] { w.wb.StatusTextChange("Done"); },
         "heard\tstatus bar\tname\tReady\nheard\tprogress bar\tshowing\t0\n"},
        {"Match case", [&] { find.chkMatchCase.set_active(true); },
         "heard\tlabel\tname\t2 matches\n"},
        {"no match", [&] { find.txtFind.set_text("cherry"); }, "heard\tlabel\tname\tNo matches\n"},
        {"the last", [&] { w.wb.StatusTextChange("All heard"); },
         "heard\tstatus bar\tname\tAll heard\n"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        expected += step.heard;
        if (!step.heard.empty()) {
            EXPECT_TRUE(waitUntil([&] { return heard() == expected; }, 30s)) << heard();
        }
    }
    EXPECT_EQ(client.finish(), expected);
}

} // namespace
} // namespace zendrel
