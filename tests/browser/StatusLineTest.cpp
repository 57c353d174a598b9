/*
 * Runs browser windows against a local test server and compares what each one reports about a
 * load: the status label, the address box, the drawing surface and the log file. Most tests switch
 * logging on through its question box, open a page, and then read the label, the window's state
 * and the log's bytes. A single announcement, "Opening page ...", feeds the label, the box and the
 * log, so the tests check these together. Events arrive through the main loop, so results that
 * come later are awaited with waitUntil before they are compared. The last tests swap in program
 * folders that cannot take a log.
 */
#include "BrowserFixture.h"

#include <filesystem>
#include <fstream>
#include <regex>

#include <gtkmm/messagedialog.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

// Serves three small pages and offers the steps that the tests share. Each test starts with the
// fixture's first window on the start page, default.htm in the test's folder.
class StatusLineTest : public test::BrowserFixture {
  protected:
    StatusLineTest() {
        for (const char* page : {"/a", "/b", "/c"})
            server.route(page, test::Response{.body = page});
    }
    // Opens a page of the test server and waits until its load has ended.
    void open(frmBrowser& window, const std::string& page) {
        // The load's end and the label are awaited one after the other, since "Ready" may still
        // stand from the page before. This works only for an online window: offline the label ends
        // as "Working Offline". A failed ASSERT leaves this helper, not the test that called it.
        window.wb.Navigate(server.url(page));
        ASSERT_TRUE(loaded(window, server.url(page)));
        ASSERT_TRUE(waitUntil([&] { return window.lblStat.get_text() == "Ready"; }));
    }
    // Switches logging on, answering the question with the response given.
    test::SeenBox switchLoggingOn(frmBrowser& window, int response) {
        // The answerer has to exist before the menu is activated, because the box is answered
        // before activate() returns. If no box came, an empty SeenBox goes back, so the caller's
        // comparisons fail instead of reading past the end.
        test::BoxAnswerer answerer({response});
        window.mnuToolLog.activate();
        EXPECT_EQ(answerer.seen().size(), 1u);
        return answerer.seen().empty() ? test::SeenBox{} : answerer.seen()[0];
    }
    // Builds the exact bytes of one log entry: a quoted date line, then a quoted address line with
    // a blank before the address, both ended by CR LF. Without dates the first line is just two
    // quotation marks.
    std::string entry(const std::string& date, const std::string& page) {
        return "\"" + date + "\"\r\n\" " + server.url(page) + "\"\r\n";
    }
    std::string log() { return folder.read("log.txt"); }
};

TEST_F(StatusLineTest, EndOfLoadingShowsReadyOrWorkingOfflineAndClearsTheSurface) {
    frmBrowser& w = *first;
    EXPECT_EQ(w.lblStat.get_text(), "Ready");
    // A box drawn by hand guarantees that there is something to clear, however little the load
    // itself draws.
    w.surface().Line(50, 0, 3000, 50, {15, 0, 0}, false);
    open(w, "/a");
    EXPECT_TRUE(w.surface().drawn().empty());

    w.mnuFileOffline.setChecked(true);
    w.surface().Line(50, 0, 3000, 50, {15, 0, 0}, false);
    // A local file, because those still load while offline and so bring the load to its normal
    // end.
    w.wb.Navigate(folder.file("default.htm"));
    ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Working Offline"; }));
    // Label and surface are awaited separately, so the order in which the window changes them does
    // not matter.
    EXPECT_TRUE(waitUntil([&] { return w.surface().drawn().empty(); }));
}

TEST_F(StatusLineTest, AddressBoxFollowsTheOpenedPageWithALeadingBlank) {
    frmBrowser& w = *first;
    EXPECT_EQ(text(w), folder.path() + "/default.htm"); // a local file is no announcement
    open(w, "/a");
    EXPECT_EQ(text(w), " " + server.url("/a"));
    // The state keeps the whole announcement. The box shows the same text without "Opening page"
    // and the three dots, which is where its leading blank comes from.
    EXPECT_EQ(w.state.strLastStatus, "Opening page " + server.url("/a") + "...");
}

TEST_F(StatusLineTest, WhilePicturesAreHiddenAnnouncementsReachOnlyTheStatusLine) {
    frmBrowser& w = *first;
    // Logging is on so that the missing log file at the end means something: an announcement came
    // and still wrote no entry.
    switchLoggingOn(w, Gtk::RESPONSE_NO);
    w.mnuToolsPicture.activate();
    w.wb.Navigate(server.url("/a"));
    ASSERT_TRUE(loaded(w, server.url("/a")));
    ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Ready"; }));
    // An announcement as the view raises it for a web page.
    const std::string announcement = "Opening page " + server.url("/b") + "...";
    // Announces /b although /a is loaded, so the label can only have this text from the call
    // itself.
    w.wb.StatusTextChange(announcement);
    EXPECT_EQ(w.lblStat.get_text(), announcement);
    // The box still names the start page, even though /a has loaded since.
    EXPECT_EQ(text(w), folder.path() + "/default.htm");
    EXPECT_TRUE(w.state.strLastStatus.empty());
    EXPECT_FALSE(std::filesystem::exists(folder.file("log.txt")));
}

// Offline, an address typed and sent with Enter shows our notice for that address, and the
// notice's load is announced as that address: the box follows it and the log has it.
TEST_F(StatusLineTest, OfflineTheNoticeIsAnnouncedAsTheAddressTyped) {
    frmBrowser& w = *first;
    switchLoggingOn(w, Gtk::RESPONSE_NO);
    w.mnuFileOffline.activate();
    std::vector<std::string> shown;
    // Records each change of the label, so a text that stands only briefly between two waits is
    // caught as well.
    sigc::connection watch = w.lblStat.property_label().signal_changed().connect(
        [&] { shown.push_back(w.lblStat.get_text()); });
    focusAddressBox(w);
    setText(w, server.url("/a"));
    test::sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    ASSERT_TRUE(waitUntil([&] {
        // The title is null until the page has one, so it is checked before it becomes a string.
        const char* title = webkit_web_view_get_title(w.wb.engineView());
        return title && std::string(title) == "Working offline" &&
               !webkit_web_view_is_loading(w.wb.engineView()) &&
               w.lblStat.get_text() == "Working Offline";
    }));
    // The handler writes to the local vector and the window outlives this test body, so the
    // connection must end here.
    watch.disconnect();
    EXPECT_EQ(server.count("/a"), 0u);
    EXPECT_EQ(shown, (std::vector<std::string>{"Opening page " + server.url("/a") + "...",
                                               "Working Offline"}));
    EXPECT_EQ(text(w), " " + server.url("/a"));
    // The address is logged exactly once although the server never saw a request for it.
    EXPECT_EQ(log(), entry("", "/a"));
}

TEST_F(StatusLineTest, LoggingWithAndWithoutDates) {
    frmBrowser& w = *first;
    // Existing content shows that the log is appended to and not started anew.
    folder.write("log.txt", "kept\r\n");
    const test::SeenBox question = switchLoggingOn(w, Gtk::RESPONSE_YES);
    EXPECT_EQ(question.title, "Date/Time?");
    EXPECT_EQ(question.text, "Would you like to log date/time values?");
    EXPECT_EQ(question.icon, "dialog-question");
    EXPECT_TRUE(question.iconInTheme);
    EXPECT_EQ(question.buttons, 2);
    EXPECT_EQ(question.defaultResponse, Gtk::RESPONSE_YES);
    EXPECT_TRUE(w.mnuToolLog.Checked());
    EXPECT_TRUE(w.state.blnLogSites && w.state.blnLogDates);
    open(w, "/a");

    {
        test::BoxAnswerer none;
        w.mnuToolLog.activate(); // off: asks nothing
        EXPECT_TRUE(none.seen().empty());
    }
    EXPECT_FALSE(w.mnuToolLog.Checked() || w.state.blnLogSites || w.state.blnLogDates);
    // Opened while logging is off. An entry for it would end up in firstEntry below and break the
    // full match there.
    open(w, "/b");
    switchLoggingOn(w, Gtk::RESPONSE_NO); // asked again
    EXPECT_TRUE(w.state.blnLogSites && !w.state.blnLogDates);
    open(w, "/c");

    const std::string content = log();
    // Also guards the substr below, which throws when the content is shorter than the 6 bytes of
    // "kept" and its CR LF.
    ASSERT_EQ(content.rfind("kept\r\n", 0), 0u);
    // The date part must be two pieces with a blank between them, and without quotation marks, so
    // an undated entry cannot match.
    const std::regex dated("\"([^\"]+ [^\"]+)\"\r\n\" " + server.url("/a") + "\"\r\n");
    std::smatch match;
    // Cuts off the 6 bytes in front and the undated /c entry behind. What remains must be the
    // dated /a entry and nothing else.
    const std::string firstEntry = content.substr(6, content.size() - 6 - entry("", "/c").size());
    EXPECT_TRUE(std::regex_match(firstEntry, match, dated)) << firstEntry;
    EXPECT_TRUE(content.ends_with(entry("", "/c")));
}

TEST_F(StatusLineTest, TwoWindowsInterleaveWholeEntriesInEventOrder) {
    frmBrowser& w1 = *first;
    w1.mnuFileNewWindow.activate();
    frmBrowser& w2 = *w1.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(w2));
    switchLoggingOn(w1, Gtk::RESPONSE_NO);
    // The first window is logging by now, so this also shows that the switch belongs to one window
    // and is not passed on to another.
    open(w2, "/b"); // logging is off in the new window
    EXPECT_FALSE(std::filesystem::exists(folder.file("log.txt")));
    switchLoggingOn(w2, Gtk::RESPONSE_YES);
    open(w1, "/a");
    open(w2, "/c");
    open(w1, "/b");
    const std::string content = log();
    // Expects /a undated, /c dated, /b undated: the windows share the file, but each keeps its own
    // choice about dates. The match covers the whole content, so a torn or additional entry fails
    // it.
    const std::regex entries("\"\"\r\n\" " + server.url("/a") + "\"\r\n" + "\"[^\"]+\"\r\n\" " +
                             server.url("/c") + "\"\r\n" + "\"\"\r\n\" " + server.url("/b") +
                             "\"\r\n");
    EXPECT_TRUE(std::regex_match(content, entries)) << content;
}

// A log that cannot be written loses its entries without a word; the window goes on.
TEST(StatusLineUnwritable, ALogThatCannotBeWrittenLosesTheEntrySilently) {
    test::TempFolder base;
    test::TestServer server;
    server.route("/a", test::Response{.body = "a"});
    std::filesystem::create_directory(base.file("log.txt")); // a folder where the log should be
    Program program{test::application(), base.path()};
    frmBrowser& w = program.openBrowserWindow();
    {
        test::BoxAnswerer answerer({Gtk::RESPONSE_YES});
        w.mnuToolLog.activate();
        EXPECT_EQ(answerer.seen().size(), 1u);
    }
    test::BoxAnswerer none;
    w.wb.Navigate(server.url("/a"));
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), server.url("/a")));
    // The announcement was handled to its end, although its entry could not be written.
    EXPECT_EQ(w.state.strLastStatus, "Opening page " + server.url("/a") + "...");
    EXPECT_TRUE(std::filesystem::is_directory(base.file("log.txt")));
    EXPECT_TRUE(std::filesystem::is_empty(base.file("log.txt")));
    EXPECT_TRUE(none.seen().empty());
    w.close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
}

// An installed copy, whose folder nobody may write: the start page is read from there, and the
// site log and the page copy go to the user's data and cache folders in the same form; View Log
// opens that log.
TEST(ReadOnlyProgramFolder, KeepsTheLogAndThePageCopyInTheUsersFolders) {
    test::TempFolder installed;
    installed.write("default.htm", "<html><body>start</body></html>");
    // Sealed only after default.htm is written. If sealing does not take effect the test stops,
    // since it would prove nothing.
    test::SealedFolder sealed(installed.path());
    ASSERT_TRUE(sealed.sealed());
    test::TestServer server;
    server.route("/a", test::Response{.body = "a"});
    server.route("/b", test::Response{.body = "<title>b</title>b"});
    const std::string log = std::string(g_get_user_data_dir()) + "/zendrel/log.txt";
    const std::string copy = std::string(g_get_user_cache_dir()) + "/zendrel/cache.htm";
    // Reads in binary so that CR LF is compared as it stands. A file that does not exist yet gives
    // an empty string, which lets the wait further down poll for it.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Program program{test::application(), installed.path()};
    frmBrowser& w = program.openBrowserWindow();
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), "file://" + installed.file("default.htm")));
    {
        test::BoxAnswerer answerer({Gtk::RESPONSE_NO});
        w.mnuToolLog.activate();
    }
    test::BoxAnswerer none;
    w.wb.Navigate(server.url("/a"));
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), server.url("/a")));
    ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Ready"; }));
    EXPECT_EQ(bytes(log), "\"\"\r\n\" " + server.url("/a") + "\"\r\n");

    // The list of opened files keeps growing, so the test looks for one more than before.
    const std::size_t opened = test::openedByDesktop().size();
    w.mnuToolsViewLog.activate();
    ASSERT_TRUE(waitUntil([&] { return test::openedByDesktop().size() == opened + 1; }));
    EXPECT_EQ(test::openedByDesktop().back(), log);

    w.mnuToolsPicture.activate();
    w.wb.Navigate(server.url("/b"));
    // With pictures hidden the window writes the page's text to the copy, in quotation marks and
    // ended by CR LF.
    EXPECT_TRUE(waitUntil([&] { return bytes(copy) == "\"<title>b</title>b\"\r\n"; }));
    ASSERT_TRUE(waitUntil([&] {
        const char* title = webkit_web_view_get_title(w.wb.engineView());
        return title && std::string(title) == "b";
    }));
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(none.seen().empty()) << none.seen().front().text;
    EXPECT_FALSE(std::filesystem::exists(installed.file("log.txt")));
    EXPECT_FALSE(std::filesystem::exists(installed.file("cache.htm")));
    w.close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
}

TEST_F(StatusLineTest, ViewLogAsksTheDesktopAndShowsNoBoxWhenThereIsNoLog) {
    frmBrowser& w = *first;
    const std::size_t before = test::openedByDesktop().size();
    {
        test::BoxAnswerer none;
        w.mnuToolsViewLog.activate();
        // A box would have been answered before the menu's handler returned; a program the
        // desktop started would have noted its file once it ends.
        ASSERT_TRUE(waitUntil([] { return !test::desktopStillOpening(); }));
        EXPECT_TRUE(none.seen().empty());
    }
    EXPECT_EQ(test::openedByDesktop().size(), before);
    // The same menu item now finds a log and hands its path to the desktop, so the silence before
    // was due to the missing file.
    folder.write("log.txt", "\"\"\r\n\" http://x/\"\r\n");
    w.mnuToolsViewLog.activate();
    ASSERT_TRUE(waitUntil([&] { return test::openedByDesktop().size() == before + 1; }));
    EXPECT_EQ(test::openedByDesktop().back(), folder.file("log.txt"));
}

} // namespace
} // namespace zendrel
