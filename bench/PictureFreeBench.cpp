// Picture-free browsing of a 1 MB and a 20 MB page from 127.0.0.1: the program's own fetch
// and copy (the transfer component and the page copy), beside the curl command line fetching
// the same page into a file; and, in a real window, from the navigation's start to the copy
// loaded. Medians of several runs.
//   bench/picture-free.sh [BUILD_DIR]
#include "Gui.h"
#include "Inet.h"
#include "PageCopy.h"
#include "Program.h"
#include "TestServer.h"
#include "WebBrowser.h"
#include "frmBrowser.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace zendrel;
using Clock = std::chrono::steady_clock;

namespace {

double medianMs(int runs, const std::function<void()>& run) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const auto start = Clock::now();
        run();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    test::TempFolder folder;
    test::startEngineIn(folder);
    folder.write("default.htm", "<p>start</p>");
    test::TestServer server;
    Program program(test::application(), folder.path());
    frmBrowser& window = program.openBrowserWindow();
    test::waitForLoad(window.wb.engineView(), "file://" + folder.file("default.htm"));
    window.mnuToolsPicture.activate();

    constexpr int runs = 7;
    std::printf("%-6s %16s %16s %8s %22s\n", "page", "fetch+copy (ms)", "curl CLI (ms)", "ratio",
                "navigation->shown (ms)");
    for (std::size_t megabytes : {1u, 20u}) {
        std::string body = "<html><body><pre>";
        while (body.size() < (megabytes << 20))
            body += "A line of page text, with \"quotes\" & <b>tags</b>.\n";
        const std::string path = "/page" + std::to_string(megabytes);
        test::Response response;
        response.body = body;
        server.route(path, response);
        const std::string url = server.url(path);

        Inet inet;
        const double ours =
            medianMs(runs, [&] { writePageCopy(folder.path(), inet.OpenURL(url)); });
        const std::string command = "curl -s -o " + folder.file("curl.htm") + " " + url;
        const double curl = medianMs(runs, [&] {
            if (std::system(command.c_str()) != 0) std::fputs("curl failed\n", stderr);
        });
        const double shown = medianMs(megabytes > 1 ? 1 : 3, [&] {
            window.wb.Navigate("about:blank");
            test::waitForLoad(window.wb.engineView(), "about:blank");
            window.wb.Navigate(url);
            test::waitForLoad(window.wb.engineView(), "file://" + folder.file("cache.htm"),
                              std::chrono::seconds(120));
        });
        std::printf("%-6s %16.1f %16.1f %8.2f %22.1f\n",
                    (std::to_string(megabytes) + " MB").c_str(), ours, curl, ours / curl, shown);
    }
    return 0;
}
