// The entry point of the tests that need a display: a private home for the engine's caches,
// key events that reach real widgets, and a loopback proxy so that nothing leaves the machine.
#include "Engine.h"
#include "Gui.h"
#include "TestServer.h"
#include "ToolkitStart.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <webkit2/webkit2.h>

namespace zendrel::test {
namespace {
std::string& openedList() {
    static std::string path;
    return path;
}
} // namespace

std::vector<std::string> openedByDesktop() {
    std::vector<std::string> files;
    std::ifstream list(openedList());
    for (std::string line; std::getline(list, line);)
        files.push_back(line);
    return files;
}

namespace {
std::vector<int>& launched() {
    static std::vector<int> pids;
    return pids;
}

// Every program the desktop starts for this process is announced, with its process, by the
// launch context's "launched" signal before the launch returns.
gboolean onLaunched(GSignalInvocationHint*, guint, const GValue* values, gpointer) {
    GVariant* platform = g_value_get_variant(&values[2]);
    gint32 pid = 0;
    if (platform && g_variant_lookup(platform, "pid", "i", &pid) && pid > 0)
        launched().push_back(pid);
    return TRUE;
}

// Whether a process runs still: gone, or ended and not yet reaped, it runs no more.
bool running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z' &&
           line[close + 2] != 'X';
}
} // namespace

bool desktopStillOpening() {
    // One that has ended is forgotten, so that its number, given to another process, is not
    // taken for it.
    std::erase_if(launched(), [](int pid) { return !running(pid); });
    return !launched().empty();
}

TestServer& outside() {
    static TestServer server;
    return server;
}
} // namespace zendrel::test

using zendrel::test::openedList;

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests, as the build does, needs no display.
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    static zendrel::test::TempFolder home;
    // Nothing of the real user's is touched: their home, downloads, data and settings.
    setenv("HOME", home.path().c_str(), 1);
    unsetenv("XDG_DOWNLOAD_DIR");
    setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    // No session bus: otherwise the first test process starts one for the whole display, with
    // an accessibility bus in its own temporary folder that later processes find gone. A test
    // of the accessibility bus brings a session bus of its own and keeps it.
    const bool ownBus = std::getenv("ZENDREL_ACCESSIBILITY_BUS") != nullptr;
    if (!ownBus)
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + home.file("no-bus")).c_str(), 1);
    setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", home.file("config").c_str(), 1);
    setenv("GDK_CORE_DEVICE_EVENTS", "1", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    // The print dialog lists only printing to a file: the printing system's backend looks for
    // printers on the machine and the network, and under load its answer comes too late.
    setenv("GTK_PRINT_BACKENDS", "file", 1);
    if (!ownBus) setenv("NO_AT_BRIDGE", "1", 1);
    // The desktop's program for text files, as GIO finds it: it notes what it was asked to open.
    std::filesystem::create_directories(home.file("data/applications"));
    std::filesystem::create_directories(home.file("config"));
    home.write("data/applications/zendrel-test-viewer.desktop",
               "[Desktop Entry]\nType=Application\nName=Viewer\nMimeType=text/plain;\n"
               "Exec=/bin/sh -c 'echo \"$1\" >> " +
                   home.file("opened.txt") + "' sh %f\n");
    home.write("config/mimeapps.list",
               "[Default Applications]\ntext/plain=zendrel-test-viewer.desktop\n");
    openedList() = home.file("opened.txt");
    g_type_class_unref(g_type_class_ref(G_TYPE_APP_LAUNCH_CONTEXT));
    g_signal_add_emission_hook(g_signal_lookup("launched", G_TYPE_APP_LAUNCH_CONTEXT), 0,
                               zendrel::test::onLaunched, nullptr, nullptr);
    zendrel::startToolkitWithoutOpenGL([] { return zendrel::test::application(); });
    zendrel::prepareEngine();

    // Every address but the loopback one goes to a server of ours instead of its host; the one
    // name that the resolver refuses by itself is left to the engine.
    const char* direct[] = {"127.0.0.1", zendrel::test::unresolvableHost.c_str(), nullptr};
    const std::string proxy = "http://127.0.0.1:" + std::to_string(zendrel::test::outside().port());
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy.c_str(), direct);
    webkit_website_data_manager_set_network_proxy_settings(
        zendrel::engineData(), WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
    return RUN_ALL_TESTS();
}
