// Picture-free browsing of a 1 MB, a 5 MB and a 20 MB page from 127.0.0.1: the program's own fetch
// and copy (the transfer component and the page copy), beside the curl command line fetching
// the same page into a file; and, in a real window, from the navigation's start to the copy
// shown under the page's own address; and View Source of a 4 MB page, from the command to the
// text in the source window. Medians of several runs; ZENDREL_BENCH_SHORT=1 makes it one run
// of 1 MB pages, to show that the bench still works.
//   bench/picture-free.sh [BUILD_DIR]
#include "Fetched.h"
#include "Gui.h"
#include "Inet.h"
#include "PageCopy.h"
#include "Program.h"
#include "TestServer.h"
#include "WebBrowser.h"
#include "frmBrowser.h"
#include "frmSource.h"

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

    const bool short_ = std::getenv("ZENDREL_BENCH_SHORT") != nullptr;
    const int runs = short_ ? 1 : 7;
    const std::vector<std::size_t> sizes =
        short_ ? std::vector<std::size_t>{1} : std::vector<std::size_t>{1, 5, 20};
    std::printf("%-6s %16s %16s %8s %22s\n", "page", "fetch+copy (ms)", "curl CLI (ms)", "ratio",
                "navigation->shown (ms)");
    bool failed = false;
    for (std::size_t megabytes : sizes) {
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
            medianMs(runs, [&] { writePageCopy(folder.path(), test::fetched(inet, url)); });
        const std::string command = "curl -s -o " + folder.file("curl.htm") + " " + url;
        const double curl = medianMs(runs, [&] {
            if (std::system(command.c_str()) != 0) std::fputs("curl failed\n", stderr);
        });
        const double shown = medianMs(megabytes > 1 || short_ ? 1 : 3, [&] {
            window.wb.Navigate("about:blank");
            test::waitForLoad(window.wb.engineView(), "about:blank");
            window.wb.Navigate(url);
            // The copy is shown under the page's own address.
            if (!test::waitForLoad(window.wb.engineView(), url, std::chrono::seconds(120))) {
                std::fputs("the copy was not shown\n", stderr);
                failed = true;
            }
        });
        std::printf("%-6s %16.1f %16.1f %8.2f %22.1f\n",
                    (std::to_string(megabytes) + " MB").c_str(), ours, curl, ours / curl, shown);
    }

    // View Source of a 4 MB page, beside the picture-free ones: from the command to the whole
    // text in the source window.
    const std::size_t sourceMegabytes = short_ ? 1 : 4;
    std::string source;
    while (source.size() < (sourceMegabytes << 20))
        source += "<div class=\"x\">source</div>\n";
    test::Response sourceResponse;
    sourceResponse.body = source;
    server.route("/source", sourceResponse);
    window.cmbAd.get_entry()->set_text(server.url("/source"));
    const double sourceShown = medianMs(short_ ? 1 : 5, [&] {
        if (frmSource* open = program.openSourceWindow()) open->SendData("");
        window.mnuViewSource.activate();
        if (!test::waitUntil(
                [&] {
                    const frmSource* open = program.openSourceWindow();
                    return open && open->txtSource.text().size() == source.size();
                },
                std::chrono::seconds(120))) {
            std::fputs("the source was not shown\n", stderr);
            failed = true;
        }
    });
    std::printf("View Source %zu MB: command->text shown %.1f ms\n", sourceMegabytes, sourceShown);
    return failed ? 1 : 0;
}
