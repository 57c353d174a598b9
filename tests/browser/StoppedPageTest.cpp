#include "BrowserFixture.h"

#include <csignal>
#include <dirent.h>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace zendrel::test {
namespace {

// The processor time of the engine's page processes among this process's descendants.
std::map<int, long> pageProcessTimes() {
    std::map<int, int> parents;
    std::map<int, long> times;
    DIR* proc = opendir("/proc");
    while (dirent* entry = readdir(proc)) {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::string(entry->d_name) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        const std::size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        std::vector<std::string> fields;
        while (rest >> field)
            fields.push_back(field);
        if (fields.size() < 13) continue;
        parents[pid] = std::atoi(fields[1].c_str());
        if (line.substr(open + 1, close - open - 1).rfind("WebKitWebProces", 0) == 0)
            times[pid] = std::atol(fields[11].c_str()) + std::atol(fields[12].c_str());
    }
    closedir(proc);
    std::map<int, long> ours;
    for (const auto& [pid, time] : times)
        for (int up = parents[pid]; up > 1; up = parents[up])
            if (up == getpid()) {
                ours[pid] = time;
                break;
            }
    return ours;
}

// Kills the process of a view with SIGKILL. Nothing names a view's process, so the view is
// made to spin and its process is the first to burn half a second of processor time.
void killProcessOf(WebKitWebView* view) {
    const std::map<int, long> before = pageProcessTimes();
    webkit_web_view_evaluate_javascript(view, "setTimeout(() => { for (;;) {} }, 0)", -1, nullptr,
                                        nullptr, nullptr, nullptr, nullptr);
    const long halfSecond = sysconf(_SC_CLK_TCK) / 2;
    int busiest = 0;
    auto looked = std::chrono::steady_clock::now();
    waitUntil(
        [&] {
            // The processes' times change a hundred times a second at most.
            if (std::chrono::steady_clock::now() - looked < 20ms) return false;
            looked = std::chrono::steady_clock::now();
            for (const auto& [pid, time] : pageProcessTimes())
                if (time - (before.count(pid) ? before.at(pid) : time) >= halfSecond) busiest = pid;
            return busiest != 0;
        },
        30s);
    ASSERT_NE(busiest, 0);
    kill(busiest, SIGKILL);
}

std::string pageText(WebKitWebView* view) {
    struct Answer {
        std::string text;
        bool done = false;
    } answer;
    webkit_web_view_evaluate_javascript(
        view, "document.body.innerText", -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Answer*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr)) {
                out->text = GText(jsc_value_to_string(value)).get();
                g_object_unref(value);
            }
            out->done = true;
        },
        &answer);
    // The answer always comes, if only as a failure when the page's process is gone.
    waitUntil([&] { return answer.done; }, 60s);
    return answer.text;
}

using StoppedPageTest = BrowserFixture;

// A page whose process is killed: the window shows our own page naming it, the address box
// keeps its text, and Refresh loads the page again in a new process; another window goes on.
TEST_F(StoppedPageTest, AKilledPageSaysSoAndRefreshLoadsItAgain) {
    server.route("/other", Response{.body = "<body>other window</body>"});
    server.route("/page", Response{.body = "<body>the page</body>"});
    first->wb.Navigate(server.url("/other"));
    ASSERT_TRUE(loaded(*first, server.url("/other")));
    frmBrowser& second = program.openBrowserWindow();
    ASSERT_TRUE(waitForStart(second));
    setText(second, server.url("/page"));
    second.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(second, server.url("/page")));
    const std::string typed = text(second);
    killProcessOf(second.wb.engineView());
    ASSERT_TRUE(waitUntil([&] {
        return pageText(second.wb.engineView()).find("This page stopped unexpectedly") !=
               std::string::npos;
    }));
    EXPECT_NE(pageText(second.wb.engineView()).find(server.url("/page")), std::string::npos);
    EXPECT_EQ(text(second), typed);
    EXPECT_EQ(pageText(first->wb.engineView()), "other window");

    server.clearRequests();
    second.cmdRefresh.clicked();
    ASSERT_TRUE(waitUntil([&] { return pageText(second.wb.engineView()) == "the page"; }));
    EXPECT_EQ(server.count("/page"), 1u);
}

// Killed again, an address typed into the box loads in a new process as well.
TEST_F(StoppedPageTest, AnyNavigationAfterwardsLoadsAgain) {
    server.route("/page", Response{.body = "<body>the page</body>"});
    server.route("/next", Response{.body = "<body>next</body>"});
    first->wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(*first, server.url("/page")));
    killProcessOf(first->wb.engineView());
    ASSERT_TRUE(waitUntil([&] {
        return pageText(first->wb.engineView()).find("stopped unexpectedly") != std::string::npos;
    }));
    focusAddressBox(*first);
    setText(*first, server.url("/next"));
    sendKey(*first->cmbAd.get_entry(), GDK_KEY_Return);
    ASSERT_TRUE(loaded(*first, server.url("/next")));
    EXPECT_EQ(pageText(first->wb.engineView()), "next");
}

} // namespace
} // namespace zendrel::test
