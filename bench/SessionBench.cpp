// Long sessions and two programs at once, in real windows against a loopback server.
//   session-bench long                 50 windows opened and closed, 500 navigations: the UI
//                                      process's memory and open descriptors before and after
//   session-bench pages FOLDER N MODE  one program opening N pages, MODE log (logging on) or
//                                      copy (pictures hidden); bench/two-programs.sh runs two
#include "Gui.h"
#include "Program.h"
#include "TestServer.h"
#include "Text.h"
#include "WebBrowser.h"
#include "frmBrowser.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtkmm/messagedialog.h>
#include <webkit2/webkit2.h>

using namespace zendrel;

namespace {

// Two seconds of the main loop before each reading, so that what the windows and loads let go
// of (idle frees, closed page processes' descriptors) is gone when the memory is read.
void settle() {
    test::waitUntil([] { return false; }, std::chrono::seconds(2));
}

long statusField(const char* file, const std::string& name) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name, 0) == 0) return std::atol(line.c_str() + name.size());
    return -1;
}

long openDescriptors() {
    long n = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        ++n;
        if (getenv("SESSION_BENCH_LIST_FDS")) {
            std::error_code ignored;
            std::fprintf(stderr, "  %s -> %s\n", entry.path().filename().c_str(),
                         std::filesystem::read_symlink(entry.path(), ignored).c_str());
        }
    }
    return n;
}

void report(const char* when) {
    std::printf("%-28s RSS %6ld KiB  PSS %6ld KiB  descriptors %ld\n", when,
                statusField("/proc/self/status", "VmRSS:"),
                statusField("/proc/self/smaps_rollup", "Pss:"), openDescriptors());
}

// What the view shows of a copy: whole (a quotation mark, one page's text, a quotation mark),
// and whose page it is.
struct Shown {
    bool whole = false;
    std::string page; // the "<program> page <n>" it holds
};

Shown shownCopy(WebKitWebView* view) {
    const std::string text = test::evaluate(view, "document.body.innerText");
    const auto first = text.find_first_not_of(" \n");
    const auto last = text.find_last_not_of(" \n");
    Shown shown;
    shown.whole = first != std::string::npos && last > first && text[first] == '"' &&
                  text[last] == '"' && text.find(" page ") != std::string::npos;
    if (shown.whole) shown.page = trimmed(text.substr(first + 1, last - first - 1));
    return shown;
}

int longSession() {
    test::TempFolder folder;
    test::startEngineIn(folder);
    folder.write("default.htm", "<p>start</p>");
    test::TestServer server;
    for (int i = 0; i < 10; ++i)
        server.route("/p" + std::to_string(i), test::Response{.body = "<p>page</p>"});
    Program program(test::application(), folder.path());
    frmBrowser& first = program.openBrowserWindow();
    test::waitForLoad(first.wb.engineView(), "file://" + folder.file("default.htm"));
    auto windows = [&](int count) {
        for (int i = 0; i < count; ++i) {
            frmBrowser& w = program.openBrowserWindow();
            test::waitForLoad(w.wb.engineView(), "file://" + folder.file("default.htm"));
            w.close();
            test::waitUntil([&] { return program.browserWindows().size() == 1; });
        }
    };
    auto navigations = [&](int count) {
        for (int i = 0; i < count; ++i) {
            const std::string url = server.url("/p" + std::to_string(i % 10));
            first.wb.Navigate(url + "?" + std::to_string(i));
            test::waitForLoad(first.wb.engineView(), url + "?" + std::to_string(i));
        }
    };
    // ZENDREL_BENCH_SHORT=1: a tenth of each, to show that the bench still works.
    const int scale = std::getenv("ZENDREL_BENCH_SHORT") ? 10 : 1;
    windows(5); // warm-up: the engine's caches and first allocations
    navigations(50 / scale);
    settle();
    report("after warm-up");
    windows(50 / scale);
    settle();
    report(("after " + std::to_string(50 / scale) + " windows").c_str());
    navigations(500 / scale);
    settle();
    report(("after " + std::to_string(500 / scale) + " navigations").c_str());
    return 0;
}

int pages(const std::string& folderPath, int count, const std::string& mode) {
    test::TempFolder home;
    test::startEngineIn(home);
    test::TestServer server;
    Program program(test::application(), folderPath);
    frmBrowser& w = program.openBrowserWindow();
    test::waitForLoad(w.wb.engineView(), "file://" + folderPath + "/default.htm");
    if (mode == "log") {
        test::BoxAnswerer answerer({Gtk::RESPONSE_YES}); // log dates too
        w.mnuToolLog.activate();
    } else {
        w.mnuToolsPicture.activate();
    }
    const std::string tag = std::to_string(::getpid());
    int pagesShown = 0, whole = 0, broken = 0, anothers = 0;
    for (int i = 0; i < count; ++i) {
        const std::string path = "/" + tag + "/" + std::to_string(i);
        server.route(path,
                     test::Response{.body = "<p>" + tag + " page " + std::to_string(i) + "</p>"});
        w.wb.Navigate(server.url(path));
        // Each page, its copy too, shows under its own address.
        const bool shown = test::waitUntil([&] {
            return server.count(path) == 1 && !webkit_web_view_is_loading(w.wb.engineView()) &&
                   test::currentUri(w.wb.engineView()) == server.url(path) &&
                   w.lblStat.get_text() == "Ready";
        });
        pagesShown += shown;
        if (mode != "copy") continue;
        const Shown copy = shownCopy(w.wb.engineView());
        (copy.whole ? whole : broken) += 1;
        if (copy.whole && copy.page != tag + " page " + std::to_string(i)) ++anothers;
    }
    if (mode == "copy")
        std::printf("%s: %d pages, %d shown, %d another's, %d copies shown whole, %d not\n",
                    tag.c_str(), count, pagesShown, anothers, whole, broken);
    else
        std::printf("%s: %d pages, %d shown\n", tag.c_str(), count, pagesShown);
    return broken == 0 && anothers == 0 && pagesShown == count ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const std::string mode = argc > 1 ? argv[1] : "long";
    if (mode == "long") return longSession();
    if (mode == "pages" && argc == 5) return pages(argv[2], std::atoi(argv[3]), argv[4]);
    std::fprintf(stderr, "usage: session-bench long | pages FOLDER N log|copy\n");
    return 2;
}
