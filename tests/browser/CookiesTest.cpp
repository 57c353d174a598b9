#include "BrowserFixture.h"

#include "CookieStore.h"
#include "Engine.h"

#include <filesystem>
#include <fstream>

#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zendrel::test {
namespace {

namespace fs = std::filesystem;

// Permissions do not hold the administrator back, but a folder marked immutable does. Returns
// whether the mark could be set or cleared (some file systems have no such mark).
bool markImmutable(const std::string& folder, bool on) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program itself, from a folder of its own whose start page goes on to the address,
// with its home, data and cache in home, until the condition holds; then ends it as the system
// does.
bool runProgram(const TempFolder& home, const std::string& address,
                const std::function<bool()>& until) {
    TempFolder installed;
    fs::copy_file(ZENDREL_PROGRAM, installed.file("zendrel"));
    fs::copy_file(ZENDREL_PROGRAM_LIBRARY, installed.file("libzendrel_program.so"));
    fs::permissions(installed.file("zendrel"), fs::perms::owner_all);
    installed.write("default.htm", "<script>location.replace('" + address + "')</script>");
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string entry = *variable;
        if (entry.rfind("HOME=", 0) && entry.rfind("XDG_DATA_HOME=", 0) &&
            entry.rfind("XDG_CACHE_HOME=", 0))
            environment.push_back(entry);
    }
    environment.push_back("HOME=" + home.path());
    environment.push_back("XDG_DATA_HOME=" + home.file("data"));
    environment.push_back("XDG_CACHE_HOME=" + home.file("cache"));
    std::vector<char*> envp;
    envp.reserve(environment.size() + 1);
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = installed.file("zendrel");
    char* argv[] = {program.data(), nullptr};
    GPid pid = 0;
    if (!g_spawn_async(nullptr, argv, envp.data(), G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                       &pid, nullptr))
        return false;
    const bool held = waitUntil(until, 30s);
    kill(pid, SIGTERM);
    int status = 0;
    if (!waitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 10s)) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    g_spawn_close_pid(pid);
    return held;
}

// The windows keep their cookies in the store of the tests' own data folder; each test leaves
// it empty, so that no other test's server is sent a cookie.
class CookiesTest : public BrowserFixture {
  protected:
    CookiesTest() {
        server.route("/set", Response{.body = "set",
                                      .headers = {{"Set-Cookie", "sid=signed-in; Max-Age=3600"}}});
        server.route("/echo", Response{.body = "echo"});
    }
    ~CookiesTest() override { clearViewCookies(); }

    // The cookie header of the last request for the path, or "" when it had none.
    std::string cookieSent(const std::string& path) {
        std::string cookie = "(no request)";
        for (const Request& request : server.requests())
            if (request.path == path)
                cookie = request.headers.count("cookie") ? request.headers.at("cookie") : "";
        return cookie;
    }
    std::string viewSends() {
        server.clearRequests();
        first->wb.Navigate(server.url("/echo"));
        EXPECT_TRUE(loaded(*first, server.url("/echo")));
        return cookieSent("/echo");
    }
    std::string viewSourceSends() {
        server.clearRequests();
        setText(*first, server.url("/echo"));
        EXPECT_TRUE(test::viewSource(*first));
        return cookieSent("/echo");
    }
};

// The store in the data folder's zendrel folder holds the sign-in; the view and the
// program's own fetch send it.
TEST_F(CookiesTest, ASignInIsKeptInTheStoreAndViewSourceSendsIt) {
    const std::string store = std::string(g_get_user_data_dir()) + "/zendrel/cookies.sqlite";
    first->wb.Navigate(server.url("/set"));
    ASSERT_TRUE(loaded(*first, server.url("/set")));
    ASSERT_TRUE(waitUntil([&] { return fileBytes(store).find("signed-in") != std::string::npos; }));
    EXPECT_EQ(fileBytes(store).rfind("SQLite format 3", 0), 0u);
    // The user's sign-ins are theirs alone.
    EXPECT_EQ(fs::status(store).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(viewSends(), "sid=signed-in");
    EXPECT_EQ(viewSourceSends(), "sid=signed-in");
}

TEST_F(CookiesTest, TheProgramClosedAndStartedAgainIsStillSignedIn) {
    TempFolder home;
    const std::string store = home.file("data/zendrel/cookies.sqlite");
    ASSERT_TRUE(runProgram(home, server.url("/set"), [&] {
        return fileBytes(store).find("signed-in") != std::string::npos;
    }));
    ASSERT_TRUE(runProgram(home, server.url("/echo"), [&] { return server.count("/echo") > 0; }));
    EXPECT_EQ(cookieSent("/echo"), "sid=signed-in");
}

// Whatever stands where the engine keeps its website data, the program starts and shows pages,
// keeping that data in memory for the run, and leaves what it found alone.
TEST_F(CookiesTest, TheProgramStartsWhateverStandsInItsDataFolders) {
    const struct Row {
        const char* name;
        const char* file; // made a file instead of a folder
    } rows[] = {
        {"the data folder is a file", "data/zendrel"},
        {"a folder the engine's sandbox needs is a file", "data/zendrel/mediakeys"},
        {"the cache folder is a file", "cache/zendrel"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder home;
        fs::create_directories(fs::path(home.file(row.file)).parent_path());
        home.write(row.file, "a file of the user's");
        server.clearRequests();
        EXPECT_TRUE(runProgram(home, server.url("/set"), [&] { return server.count("/set") > 0; }));
        EXPECT_EQ(home.read(row.file), "a file of the user's");
    }
}

// A corrupt store: the program starts, signs in for the run, and leaves the file alone.
TEST_F(CookiesTest, TheProgramStartsWithAStoreItCannotOpen) {
    TempFolder home;
    fs::create_directories(home.file("data/zendrel"));
    const std::string spoilt = "not a database, and never to be written over";
    home.write("data/zendrel/cookies.sqlite", spoilt);
    server.route("/set",
                 Response{.status = 302,
                          .headers = {{"Set-Cookie", "sid=for-this-run"}, {"Location", "/echo"}}});
    EXPECT_TRUE(runProgram(home, server.url("/set"), [&] { return server.count("/echo") > 0; }));
    EXPECT_EQ(cookieSent("/echo"), "sid=for-this-run");
    server.clearRequests();
    EXPECT_TRUE(runProgram(home, server.url("/echo"), [&] { return server.count("/echo") > 0; }));
    EXPECT_EQ(cookieSent("/echo"), "");
    EXPECT_EQ(home.read("data/zendrel/cookies.sqlite"), spoilt);
}

TEST_F(CookiesTest, CookiesTheProgramsOwnFetchReceivesGoToTheView) {
    server.route("/login",
                 Response{.body = "welcome", .headers = {{"Set-Cookie", "fetched=yes; Path=/"}}});
    server.route("/logout", Response{.body = "bye",
                                     .headers = {{"Set-Cookie", "fetched=; Path=/; Max-Age=0"}}});
    setText(*first, server.url("/login"));
    ASSERT_TRUE(test::viewSource(*first));
    ASSERT_TRUE(waitUntil([&] { return viewSends() == "fetched=yes"; }, 5s));
    // Signed out by the program's own fetch, the view is signed out as well.
    setText(*first, server.url("/logout"));
    ASSERT_TRUE(test::viewSource(*first));
    EXPECT_TRUE(waitUntil([&] { return viewSends().empty(); }, 5s));
}

TEST_F(CookiesTest, AStoreThatCannotBeOpenedLeavesCookiesInMemory) {
    struct Row {
        const char* name;
        std::function<void(const TempFolder&)> spoil;
        const char* target = nullptr; // a link's target, which stays as it was
    } rows[] = {
        {"the store's folder is a file", [](const TempFolder& f) { f.write("zendrel", "x"); }},
        {"the store is no database",
         [](const TempFolder& f) {
             fs::create_directories(f.file("zendrel"));
             f.write("zendrel/cookies.sqlite", "not a database at all");
         }},
        {"the store is a folder",
         [](const TempFolder& f) { fs::create_directories(f.file("zendrel/cookies.sqlite")); }},
        {"the folder cannot be written",
         [](const TempFolder& f) {
             fs::create_directories(f.file("zendrel"));
             fs::permissions(f.file("zendrel"), fs::perms::owner_read | fs::perms::owner_exec);
             if (geteuid() == 0) {
                 ASSERT_TRUE(markImmutable(f.file("zendrel"), true));
             }
         }},
        // Another program of the user's could point the store anywhere the user may write.
        {"the store is a dangling link",
         [](const TempFolder& f) {
             fs::create_directories(f.file("zendrel"));
             fs::create_symlink(f.file("elsewhere.sqlite"), f.file("zendrel/cookies.sqlite"));
         },
         "elsewhere.sqlite"},
        {"the store is a link to an empty file",
         [](const TempFolder& f) {
             fs::create_directories(f.file("zendrel"));
             f.write("elsewhere.sqlite", "");
             fs::create_symlink(f.file("elsewhere.sqlite"), f.file("zendrel/cookies.sqlite"));
         },
         "elsewhere.sqlite"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempFolder spoilt;
        row.spoil(spoilt);
        const bool targetThere = row.target && fs::exists(spoilt.file(row.target));
        const auto before = fs::is_regular_file(spoilt.file("zendrel/cookies.sqlite"))
                                ? fileBytes(spoilt.file("zendrel/cookies.sqlite"))
                                : "";
        EXPECT_EQ(keepCookies(spoilt.path()), "");
        // Cleared at once, so the folder can be removed whatever fails below.
        if (fs::is_directory(spoilt.file("zendrel"))) markImmutable(spoilt.file("zendrel"), false);
        // The window goes on: a cookie set is sent back.
        server.route("/set",
                     Response{.body = "set",
                              .headers = {{"Set-Cookie",
                                           std::string("row=") + std::to_string(before.size())}}});
        first->wb.Navigate(server.url("/set"));
        ASSERT_TRUE(loaded(*first, server.url("/set")));
        EXPECT_NE(viewSends().find("row="), std::string::npos);
        if (!before.empty()) {
            EXPECT_EQ(fileBytes(spoilt.file("zendrel/cookies.sqlite")), before);
        }
        if (row.target) {
            EXPECT_EQ(fs::exists(spoilt.file(row.target)), targetThere);
            if (targetThere) {
                EXPECT_TRUE(fileBytes(spoilt.file(row.target)).empty());
            }
            EXPECT_TRUE(fs::is_symlink(spoilt.file("zendrel/cookies.sqlite")));
        }
        fs::permissions(spoilt.file("zendrel"), fs::perms::owner_all, fs::perm_options::add);
    }
}

} // namespace
} // namespace zendrel::test
