// Starts of the program itself in one desktop session: the test runs on a session bus of its
// own (ctest starts it under dbus-run-session) and on the display the suite runs on.
#include "TempFolder.h"
#include "TestServer.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <type_traits>
#include <vector>

#include <fcntl.h>
#include <gio/gio.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

// After the test framework: Xlib's macros (None, Bool) would rename its types.
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/keysym.h>

namespace zendrel::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

bool waitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 30s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(fd);
    return text;
}

// One start of the program, a process of its own; ended, if it still runs, when it goes.
class Start {
  public:
    Start(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
          const std::string& folder, bool keepOutput) {
        std::vector<std::string> argv = arguments, envp = environment;
        std::vector<char*> args, env;
        for (auto& argument : argv)
            args.push_back(argument.data());
        args.push_back(nullptr);
        for (auto& variable : envp)
            env.push_back(variable.data());
        env.push_back(nullptr);
        const auto flags = static_cast<GSpawnFlags>(
            G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_SEARCH_PATH |
            (keepOutput ? 0 : G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL));
        started_ = g_spawn_async_with_pipes(folder.c_str(), args.data(), env.data(), flags, nullptr,
                                            nullptr, &pid_, nullptr, keepOutput ? &out_ : nullptr,
                                            keepOutput ? &err_ : nullptr, nullptr);
    }
    ~Start() {
        if (started_ && !ended_) {
            kill(pid_, SIGTERM);
            if (!ended(10s)) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status_, 0);
            }
        }
        if (started_) g_spawn_close_pid(pid_);
    }
    Start(const Start&) = delete;
    Start& operator=(const Start&) = delete;

    bool started() const { return started_; }
    GPid pid() const { return pid_; }
    // Whether the process has ended, waiting for it as long as the limit.
    bool ended(std::chrono::milliseconds limit = 0ms) {
        if (!started_) return false;
        if (!ended_)
            ended_ = waitUntil([&] { return waitpid(pid_, &status_, WNOHANG) == pid_; }, limit);
        return ended_;
    }
    int exitStatus() const { return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    // What it wrote, once it has ended.
    std::string out() { return out_ >= 0 ? readAll(std::exchange(out_, -1)) : ""; }
    std::string err() { return err_ >= 0 ? readAll(std::exchange(err_, -1)) : ""; }

  private:
    bool started_ = false, ended_ = false;
    GPid pid_ = 0;
    int status_ = 0, out_ = -1, err_ = -1;
};

// What XResQueryClientIds is asked for, one entry a kind of id: the type of its third
// parameter.
template <typename> struct ClientQueryOf;
template <typename Result, typename... Parameters> struct ClientQueryOf<Result(Parameters...)> {
    using type = std::remove_pointer_t<std::tuple_element_t<2, std::tuple<Parameters...>>>;
};
using ClientQuery = ClientQueryOf<decltype(XResQueryClientIds)>::type;

// The display's top-level windows that a process has mapped, bottom to top: without a window
// manager a window that opens is put on top of the others.
class Screen {
  public:
    Screen() : display_(XOpenDisplay(nullptr)) {
        // Other tests' windows come and go on the same display, between the question for the
        // list and the questions about each window: a window gone is no error here.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~Screen() {
        if (display_) XCloseDisplay(display_);
    }
    Screen(const Screen&) = delete;
    Screen& operator=(const Screen&) = delete;
    bool open() const { return display_ != nullptr; }

    // Asked of the X server itself, which knows each client's process: a window's own
    // _NET_WM_PID is not set where the toolkit believes itself in a sandbox.
    std::vector<Window> windowsOf(GPid pid) {
        std::vector<Window> found;
        ClientQuery wanted{.client = 0, .mask = XRES_CLIENT_ID_PID_MASK};
        long count = 0;
        XResClientIdValue* ids = nullptr;
        if (XResQueryClientIds(display_, 1, &wanted, &count, &ids) != Success) return found;
        std::vector<XID> bases; // each client of the process, by the first id of its own
        for (long i = 0; i < count; ++i)
            if (XResGetClientPid(&ids[i]) == pid) {
                const auto& [client, length, value] = ids[i];
                bases.push_back(client.client);
            }
        XResClientIdsDestroy(count, ids);
        std::vector<XResClient> clients; // with the bits of an id that the client chooses
        int all = 0;
        XResClient* every = nullptr;
        // Unlike the query for ids (Success), this one answers Xlib's way: nonzero when done.
        if (XResQueryClients(display_, &all, &every) != 0) {
            for (int i = 0; i < all; ++i)
                if (std::find(bases.begin(), bases.end(), every[i].resource_base) != bases.end())
                    clients.push_back(every[i]);
            XFree(every);
        }
        const auto ours = [&](Window window) {
            return std::any_of(clients.begin(), clients.end(), [&](const XResClient& client) {
                return (window & ~client.resource_mask) == client.resource_base;
            });
        };
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int windows = 0;
        if (!XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &windows))
            return found;
        for (unsigned int i = 0; i < windows; ++i) {
            XWindowAttributes attributes;
            if (ours(children[i]) && XGetWindowAttributes(display_, children[i], &attributes) &&
                attributes.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    // A key with Ctrl held, sent to the window as the keyboard would.
    void pressCtrl(Window window, KeySym key) {
        for (const int type : {KeyPress, KeyRelease}) {
            XEvent event{};
            event.xkey.type = type;
            event.xkey.display = display_;
            event.xkey.window = window;
            event.xkey.root = DefaultRootWindow(display_);
            event.xkey.subwindow = 0;
            event.xkey.time = CurrentTime;
            event.xkey.same_screen = True;
            event.xkey.state = ControlMask;
            event.xkey.keycode = XKeysymToKeycode(display_, key);
            XSendEvent(display_, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       &event);
        }
        XFlush(display_);
    }

    // As a window manager's close box does.
    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

  private:
    Display* display_;
};

// A copy of the program in a folder of its own, whose start page tells the loopback server
// that a window has opened, and whether that window showed another page before it.
class SessionTest : public ::testing::Test {
  protected:
    SessionTest() {
        fs::copy_file(ZENDREL_PROGRAM, installed.file("zendrel"));
        fs::copy_file(ZENDREL_PROGRAM_LIBRARY, installed.file("libzendrel_program.so"));
        fs::permissions(installed.file("zendrel"), fs::perms::owner_all);
        writePages();
        for (char** variable = environ; *variable; ++variable) {
            const std::string entry = *variable;
            if (entry.rfind("HOME=", 0) && entry.rfind("XDG_", 0) && entry.rfind("NO_AT_", 0))
                environment.push_back(entry);
        }
        for (const std::string& entry :
             {"HOME=" + home.path(), "XDG_DATA_HOME=" + home.file("data"),
              "XDG_CACHE_HOME=" + home.file("cache"), "XDG_CONFIG_HOME=" + home.file("config"),
              std::string("NO_AT_BRIDGE=1"), std::string("GSETTINGS_BACKEND=memory"),
              // Keys reach the windows as the core events that the test sends.
              std::string("GDK_CORE_DEVICE_EVENTS=1")})
            environment.push_back(entry);
    }

    // Every page says every 100 ms that it is still shown, under a name of its own, to the beat
    // address of the program started last: a page of a program ended before may still be heard
    // from after it, and must not pass for one of this program's.
    void writePages() {
        const std::string beat = "const id = Math.random().toString(36).slice(2);"
                                 "setInterval(() => { new Image().src = '" +
                                 server.url(beatPath()) + "?' + id; }, 100);";
        installed.write("default.htm", "<script>new Image().src = '" + server.url("/start") +
                                           "?w=' + (sessionStorage.getItem('w') || 'new');"
                                           "sessionStorage.setItem('w', 'start');" +
                                           beat + "</script>start");
        server.route("/ticking",
                     Response{.body = "<script>sessionStorage.setItem('w', 'ticking');" + beat +
                                      "</script>ticking"});
    }
    std::string beatPath() const { return "/beat" + std::to_string(programsStarted); }

    std::unique_ptr<Start> start(const std::vector<std::string>& arguments, bool keepOutput,
                                 const std::string& folder = "/") {
        std::vector<std::string> argv{installed.file("zendrel")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<Start>(argv, environment, folder, keepOutput);
    }
    // The running program, once its first window has shown its page.
    std::unique_ptr<Start> startProgram(const std::vector<std::string>& arguments = {}) {
        ++programsStarted;
        writePages();
        const std::size_t before = requestsHeard();
        auto program = start(arguments, false);
        EXPECT_TRUE(program->started());
        EXPECT_TRUE(waitUntil([&] { return requestsHeard() > before; }));
        return program;
    }
    // A later start: it ends at once, having handed its addresses to the running program.
    void startAgain(const std::vector<std::string>& arguments, const std::string& folder = "/") {
        auto again = start(arguments, true, folder);
        ASSERT_TRUE(again->started());
        ASSERT_TRUE(again->ended(30s));
        EXPECT_EQ(again->exitStatus(), 0) << again->err();
    }
    std::size_t startsSeen(const std::string& which) const {
        std::size_t seen = 0;
        for (const Request& request : server.requests())
            seen += request.target == "/start?w=" + which;
        return seen;
    }
    // The names of the pages that have said they are shown, in the order they first did.
    std::vector<std::string> pagesShown() const {
        std::vector<std::string> names;
        for (const Request& request : server.requests())
            if (request.path == beatPath() &&
                std::find(names.begin(), names.end(), request.target) == names.end())
                names.push_back(request.target);
        return names;
    }
    // The requests heard, but for the beats of programs started before the last one.
    std::size_t requestsHeard() const {
        const std::vector<Request> requests = server.requests();
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(), [&](const Request& request) {
                return request.path.rfind("/beat", 0) != 0 || request.path == beatPath();
            }));
    }
    std::size_t beatsOf(const std::string& page) const {
        std::size_t beats = 0;
        for (const Request& request : server.requests())
            beats += request.target == page;
        return beats;
    }

    TempFolder installed, home;
    TestServer server;
    Screen screen;
    int programsStarted = 0;
    std::vector<std::string> environment;
};

TEST_F(SessionTest, SecondStartsOpenTheirAddressesInNewWindowsOfTheRunningProgram) {
    ASSERT_TRUE(screen.open());
    TempFolder pages;
    fs::create_directories(pages.file("sub"));
    pages.write("sub/relative.htm",
                "<script>new Image().src = '" + server.url("/relative") + "'</script>");
    pages.write("absolute.htm",
                "<script>new Image().src = '" + server.url("/absolute") + "'</script>");
    server.route("/given", Response{.body = "given"});
    auto program = startProgram();
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string folder;
        std::function<std::size_t()> seen; // the requests that show the window's page
        std::size_t windows = 1;           // that open on the display
    } rows[] = {
        {"no address", {}, "/", [&] { return startsSeen("new"); }},
        {"a full address", {server.url("/given")}, "/", [&] { return server.count("/given"); }},
        {"a path relative to the start's folder",
         {"sub/relative.htm"},
         pages.path(),
         [&] { return server.count("/relative"); }},
        {"an absolute path",
         {pages.file("absolute.htm")},
         "/",
         [&] { return server.count("/absolute"); }},
        // Last: the running program's box that says why waits for the user, the start not.
        {"a refused address",
         {"gopher://127.0.0.1/"},
         "/",
         [&] { return startsSeen("new"); },
         2}, // its window and the box
    };
    std::size_t windows = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::size_t before = row.seen();
        startAgain(row.arguments, row.folder);
        EXPECT_TRUE(waitUntil([&] { return row.seen() == before + 1; }));
        windows += row.windows;
        EXPECT_TRUE(waitUntil([&] { return screen.windowsOf(program->pid()).size() == windows; }))
            << screen.windowsOf(program->pid()).size();
    }
    EXPECT_FALSE(program->ended());
    // Every window opened as a new one: none showed a page before its start page. (Their count
    // is not the point: a page process slow to start may be ended by the watchdog and its
    // start page asked for again, still as new.)
    EXPECT_GE(startsSeen("new"), 3u);
    EXPECT_EQ(startsSeen("start") + startsSeen("ticking"), 0u);
}

TEST_F(SessionTest, OptionsAreAnsweredBeforeAnyWindowOpens) {
    ASSERT_TRUE(screen.open());
    server.route("/after", Response{.body = "after"});
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        int exitStatus;
        std::string outBegins, errBegins;
    } rows[] = {
        {"--help", {"--help"}, 0, "Usage: zendrel [ADDRESS]\n", ""},
        {"--version", {"--version"}, 0, "Zendrel ", ""},
        {"a toolkit option", {"--display=:0"}, 2, "", "zendrel: unknown option \"--display=:0\""},
        {"an option after an address",
         {server.url("/after"), "-x"},
         2,
         "",
         "zendrel: unknown option \"-x\""},
    };
    for (const bool running : {false, true}) {
        SCOPED_TRACE(running ? "while the program runs" : "alone");
        auto program = running ? startProgram() : nullptr;
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            auto again = start(row.arguments, true);
            ASSERT_TRUE(again->started());
            ASSERT_TRUE(again->ended(30s));
            EXPECT_EQ(again->exitStatus(), row.exitStatus);
            const std::string out = again->out(), err = again->err();
            EXPECT_EQ(out.rfind(row.outBegins, 0), 0u) << out;
            EXPECT_EQ(err.rfind(row.errBegins, 0), 0u) << err;
            if (row.outBegins.empty()) {
                EXPECT_EQ(out, "");
            }
        }
        if (running) {
            // A start after them opens one window: they opened none. (The windows on the
            // display tell, not the start pages asked for: a page process slow to start may
            // be ended by the watchdog and its page asked for again.)
            startAgain({server.url("/after")});
            EXPECT_TRUE(waitUntil([&] { return server.count("/after") == 1; }));
            EXPECT_TRUE(waitUntil([&] { return screen.windowsOf(program->pid()).size() == 2; }))
                << screen.windowsOf(program->pid()).size(); // the program's own and /after's
        }
    }
    EXPECT_EQ(server.count("/after"), 1u);
}

// Any program of the user's may activate the application over the bus, on the connection of
// the program's process, whatever names it holds there.
bool activate(GPid pid) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        ADD_FAILURE() << error->message;
        g_error_free(error);
        return false;
    }
    const auto call = [&](const char* name, const char* path, const char* interface,
                          const char* method, GVariant* arguments) {
        return g_dbus_connection_call_sync(bus, name, path, interface, method, arguments, nullptr,
                                           G_DBUS_CALL_FLAGS_NONE, 30000, nullptr, nullptr);
    };
    std::string connection;
    if (GVariant* names = call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ListNames", nullptr)) {
        GVariantIter* iter = nullptr;
        const gchar* name = nullptr;
        g_variant_get(names, "(as)", &iter);
        while (connection.empty() && g_variant_iter_next(iter, "&s", &name)) {
            if (name[0] != ':') continue;
            if (GVariant* owner =
                    call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "GetConnectionUnixProcessID", g_variant_new("(s)", name))) {
                guint32 process = 0;
                g_variant_get(owner, "(u)", &process);
                if (process == static_cast<guint32>(pid)) connection = name;
                g_variant_unref(owner);
            }
        }
        g_variant_iter_free(iter);
        g_variant_unref(names);
    }
    GVariant* answer = connection.empty()
                           ? nullptr
                           : call(connection.c_str(), "/org/zendrel/Zendrel", "org.gtk.Application",
                                  "Activate", g_variant_new("(a{sv})", nullptr));
    if (answer) g_variant_unref(answer);
    g_object_unref(bus);
    return answer != nullptr;
}

TEST_F(SessionTest, ActivationOpensANewWindowAndLeavesTheOpenOnesAlone) {
    ASSERT_TRUE(screen.open());
    struct Row {
        const char* name;
        bool firstClosed;
    } rows[] = {
        {"the first window open on a page", false},
        {"the first window closed, a second opened by New Window", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.clearRequests();
        auto program = row.firstClosed ? startProgram() : startProgram({server.url("/ticking")});
        ASSERT_TRUE(waitUntil([&] { return screen.windowsOf(program->pid()).size() == 1; }));
        if (row.firstClosed) {
            screen.pressCtrl(screen.windowsOf(program->pid()).front(), XK_n);
            ASSERT_TRUE(waitUntil([&] { return screen.windowsOf(program->pid()).size() == 2; }));
            ASSERT_TRUE(waitUntil([&] { return startsSeen("new") >= 2; }));
            screen.close(screen.windowsOf(program->pid()).front());
            ASSERT_TRUE(waitUntil([&] { return screen.windowsOf(program->pid()).size() == 1; }));
        }
        // The page of the window left open is the last to have begun beating.
        const std::size_t pagesBefore = row.firstClosed ? 2 : 1;
        ASSERT_TRUE(waitUntil([&] { return pagesShown().size() >= pagesBefore; }));
        const std::string page = pagesShown().back();
        const std::size_t newBefore = startsSeen("new");

        EXPECT_TRUE(activate(program->pid()));

        // A new window at the start page, and the page shown before still shown: it goes on
        // beating under its own name, and no page was loaded again.
        EXPECT_TRUE(waitUntil([&] { return startsSeen("new") >= newBefore + 1; }));
        const std::size_t beatsThen = beatsOf(page);
        EXPECT_TRUE(waitUntil([&] { return beatsOf(page) >= beatsThen + 3; }));
        EXPECT_EQ(pagesShown().size(), pagesBefore + 1);
        EXPECT_EQ(server.count("/ticking"), row.firstClosed ? 0u : 1u);
        EXPECT_EQ(startsSeen("start") + startsSeen("ticking"), 0u);
        EXPECT_FALSE(program->ended());
        EXPECT_EQ(screen.windowsOf(program->pid()).size(), 2u);
    }
}

// A program that cannot reach the running one, here on another bus, while the running one
// holds the lock in the data folder (the test holds it as a running program does).
TEST_F(SessionTest, AProgramBesideARunningOneKeepsItsWebsiteDataInMemory) {
    server.route("/set", Response{.body = "<script>localStorage.setItem('kept', 'mark-in-store');"
                                          "location = '/echo'</script>",
                                  .headers = {{"Set-Cookie", "sid=mark-in-jar; Max-Age=3600"}}});
    server.route("/echo", Response{.body = "echo"});
    fs::create_directories(home.file("data/zendrel"));
    const int lock =
        open(home.file("data/zendrel/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    // What the engine keeps of websites; the offline rules that the program compiles into its
    // cache folder are its own, the same in every program.
    const auto tree = [&] {
        std::vector<std::string> entries;
        for (const char* folder : {"data/zendrel", "cache/zendrel"}) {
            std::error_code none;
            for (const auto& entry : fs::recursive_directory_iterator(home.file(folder), none))
                if (entry.path().string().find("/content-filters") == std::string::npos)
                    entries.push_back(entry.path().string());
        }
        return entries;
    };
    const std::vector<std::string> before = tree();
    for (std::string& entry : environment)
        if (entry.rfind("DBUS_SESSION_BUS_ADDRESS=", 0) == 0)
            entry = "DBUS_SESSION_BUS_ADDRESS=unix:path=" + home.file("no-bus");
    {
        auto program = startProgram({server.url("/set")});
        // The sign-in holds for the run, in memory.
        ASSERT_TRUE(waitUntil([&] { return server.count("/echo") == 1; }));
        for (const Request& request : server.requests())
            if (request.path == "/echo") {
                EXPECT_EQ(request.headers.at("cookie"), "sid=mark-in-jar");
            }
    }
    EXPECT_EQ(tree(), before);
    EXPECT_EQ(fs::file_size(home.file("data/zendrel/lock")), 0u);
    close(lock);
}

} // namespace
} // namespace zendrel::test
