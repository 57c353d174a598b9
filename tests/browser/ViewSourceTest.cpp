/*
 * Checks the View Source command from the address box to the text in the source window. The
 * viewSource helper puts an address into a browser window's box and runs the command; shown() then
 * reads the text from the program's one source window. Each browser window remembers the last text
 * it fetched in its state, and a failed fetch shows that text again, so many tests fetch
 * successfully first and then fail on purpose. Others cover the window itself: its measures,
 * focus, lifetime and the copying of text.
 */
#include "Address.h"
#include "BrowserFixture.h"
#include "Mnemonic.h"
#include "Twips.h"
#include "frmSource.h"

#include <filesystem>

#include <memory>

#include <glibmm/main.h>
#include <gtkmm/dialog.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

class ViewSourceTest : public test::BrowserFixture {
  protected:
    // Asks the program each time and keeps no pointer, because closing the window discards it and
    // a later command creates another.
    frmSource* source() { return program.openSourceWindow(); }
    // The marker keeps a missing window apart from an open but empty one, which gives "".
    std::string shown() { return source() ? source()->txtSource.text() : "<no source window>"; }
    // Runs the command and expects it to end without a message box and with the source window
    // visible, even when the fetch fails. The inner call needs its test:: prefix, since this
    // member hides the function of the same name.
    void viewSource(frmBrowser& window, const std::string& address) {
        setText(window, address);
        test::BoxAnswerer none;
        ASSERT_TRUE(test::viewSource(window));
        EXPECT_TRUE(none.seen().empty());
        ASSERT_NE(source(), nullptr);
        EXPECT_TRUE(source()->get_visible());
    }
    std::string closedAddress() const { return closed.url("/"); }
    // An address that refuses connections for as long as the test runs, which makes a web fetch
    // fail without waiting for a timeout.
    const test::ClosedPort closed;
};

TEST_F(ViewSourceTest, OpensWithItsTextBoxInPlace) {
    server.route("/p", test::Response{.body = "<p>source</p>"});
    viewSource(*first, " " + server.url("/p")); // as address tracking leaves the box
    EXPECT_EQ(shown(), "<p>source</p>");
    frmSource& s = *source();
    EXPECT_EQ(s.get_title(), "View Source");
    EXPECT_TRUE(s.get_icon());
    EXPECT_EQ(s.get_transient_for(), nullptr);
    EXPECT_FALSE(s.get_modal());
    // A widget has a width of 1 until its first layout, so the measures are read only after that.
    ASSERT_TRUE(waitUntil([&] { return s.txtSource.get_allocated_width() > 1; }));
    int x = 0, y = 0;
    // Gives the text box's corner in the window's coordinates. 120 twips are 8 pixels, and the
    // 6855 x 2895 of the box are 457 x 193.
    s.txtSource.translate_coordinates(s, 0, 0, x, y);
    EXPECT_EQ(x, toPixels(120));
    EXPECT_EQ(y, toPixels(120));
    EXPECT_EQ(s.txtSource.get_allocated_width(), toPixels(6855));
    EXPECT_EQ(s.txtSource.get_allocated_height(), toPixels(2895));
    int width = 0, height = 0;
    s.get_size(width, height);
    EXPECT_EQ(width, toPixels(7125));
    EXPECT_EQ(height, toPixels(3195));
    // No relayout on resize.
    s.resize(700, 500);
    // The window has really grown to 700 pixels before the text box is found still at 457.
    ASSERT_TRUE(waitUntil([&] { return s.get_allocated_width() == 700; }));
    EXPECT_EQ(s.txtSource.get_allocated_width(), toPixels(6855));
}

TEST_F(ViewSourceTest, AFirstFailureOpensTheWindowEmpty) {
    viewSource(*first, closedAddress());
    EXPECT_EQ(shown(), "");
}

TEST_F(ViewSourceTest, FailuresShowTheWindowsOwnEarlierText) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    server.route("/a", test::Response{.body = "text of a"});
    server.route("/b", test::Response{.body = "text of b"});
    viewSource(w, server.url("/a"));
    viewSource(other, server.url("/b"));
    EXPECT_EQ(shown(), "text of b"); // the last one wins, in the one source window
    // The source window shows the text of b at this point. The failure brings back the text of a,
    // because that is what this browser window fetched last.
    viewSource(w, closedAddress());
    EXPECT_EQ(shown(), "text of a");
    viewSource(other, "/no/such/file.htm"); // malformed, then a failing local fetch
    EXPECT_EQ(shown(), "text of b");
    // Both browser windows and the one source window are still on screen.
    EXPECT_TRUE(w.get_mapped());
    EXPECT_TRUE(other.get_mapped());
    ASSERT_NE(source(), nullptr);
    EXPECT_TRUE(source()->get_mapped());
}

TEST_F(ViewSourceTest, APathWithoutSchemeIsReadAsALocalFile) {
    // Overwritten after the browser loaded its start page, so the new text shows that the file is
    // read again. Its CR LF must survive as well.
    folder.write("default.htm", "<html>start page\r\n</html>");
    viewSource(*first, folder.file("default.htm"));
    EXPECT_EQ(shown(), "<html>start page\r\n</html>");
}

TEST(ViewSourceFolder, AStartPageInAFolderWithSpecialCharactersIsShown) {
    test::TempFolder base;
    // In an address # would start a fragment, ? a query, and %41 would be read as "A". The path
    // reaches the file only if these are escaped on the way from box to fetch.
    const std::string folder = base.file("sp ace #1 ü?%41");
    std::filesystem::create_directories(folder);
    base.write("sp ace #1 ü?%41/default.htm", "<p>start in a special folder</p>");
    Program program{test::application(), folder};
    frmBrowser& w = program.openBrowserWindow();
    ASSERT_TRUE(test::waitForLoad(w.wb.engineView(), fileAddress(folder + "/default.htm")));
    // The box holds the plain path, not its escaped form, and the command is then run on that text
    // unchanged.
    ASSERT_EQ(std::string(w.cmbAd.get_entry()->get_text()), folder + "/default.htm");
    ASSERT_TRUE(test::viewSource(w));
    ASSERT_NE(program.openSourceWindow(), nullptr);
    EXPECT_EQ(program.openSourceWindow()->txtSource.text(), "<p>start in a special folder</p>");
    // Both windows are closed and gone from the application before the local Program is destroyed.
    program.openSourceWindow()->close();
    w.close();
    ASSERT_TRUE(waitUntil([&] { return test::application()->get_windows().empty(); }));
}

TEST_F(ViewSourceTest, OnlyAMalformedAddressIsTriedAgainAsAFile) {
    // As a web address this names port 80 of this machine, where nothing listens; read as
    // "file://" + the text it would name the file itself. A refused connection is no
    // malformed address, so the file is not read.
    folder.write("page.htm", "the file's text");
    viewSource(*first, "localhost" + folder.file("page.htm"));
    EXPECT_EQ(shown(), "");
    viewSource(*first, folder.file("page.htm"));
    EXPECT_EQ(shown(), "the file's text");
}

TEST_F(ViewSourceTest, TextArrivesByteExact) {
    // The NUL row gives its length, 6 + 1 + 5 = 12, as a plain literal would end at the NUL. That
    // byte is shown as the symbol U+2400, and the two bytes of the Windows-1252 row arrive as
    // curly quotation marks in UTF-8.
    struct Row {
        const char* name;
        std::string body, contentType, expected;
    } rows[] = {
        {"CR LF", "a\r\nb", "text/html", "a\r\nb"},
        {"lone LF", "a\nb", "text/html", "a\nb"},
        {"lone CR", "a\rb", "text/html", "a\rb"},
        {"quotation marks", "say \"hi\"", "text/html", "say \"hi\""},
        {"tabs", "a\tb\t\tc", "text/html", "a\tb\t\tc"},
        {"UTF-8", "Zürich – 東京", "text/html; charset=utf-8", "Zürich – 東京"},
        {"Windows-1252 declared", "\x93quoted\x94", "text/html; charset=windows-1252", "“quoted”"},
        {"NUL keeps what follows", std::string("before\0after", 12), "text/plain",
         "before\u2400after"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.route("/t", test::Response{.contentType = row.contentType, .body = row.body});
        viewSource(*first, server.url("/t"));
        EXPECT_EQ(shown(), row.expected);
        // The window's state holds the same converted text, ready to be shown again after a later
        // failure.
        EXPECT_EQ(first->state.strSource, row.expected);
    }
}

// Which window is active is the display's to say, and a window that another program shows
// meanwhile takes that: these run while no other test does.
class ViewSourceFocusTest : public ViewSourceTest {};

TEST_F(ViewSourceFocusTest, EachViewSourceBringsTheSourceWindowForward) {
    server.route("/a", test::Response{.body = "a"});
    server.route("/b", test::Response{.body = "b"});
    viewSource(*first, server.url("/a"));
    ASSERT_TRUE(waitUntil([&] { return source()->get_mapped(); }));
    // Starts with /b because /a is already shown, so the text changes in each round.
    for (const char* page : {"/b", "/a"}) {
        SCOPED_TRACE(page);
        first->present();
        // Without the browser window in front first, the source window could still be active from
        // the round before and the check would prove nothing.
        ASSERT_TRUE(waitUntil([&] { return first->is_active() && !source()->is_active(); }));
        viewSource(*first, server.url(page));
        EXPECT_TRUE(waitUntil([&] { return source()->is_active(); }));
        // page + 1 skips the slash, so "/b" is compared with "b".
        EXPECT_EQ(shown(), page + 1);
    }
}

TEST_F(ViewSourceTest, ClosingTheSourceWindowDiscardsItAndTheNextOneIsNew) {
    server.route("/a", test::Response{.body = "a"});
    server.route("/b", test::Response{.body = "b"});
    viewSource(*first, server.url("/a"));
    frmSource* earlier = source();
    // A size that a reused window would keep. The next one must be back at 475 pixels, which is
    // 7125 twips.
    earlier->resize(800, 600);
    earlier->close();
    // After this wait the earlier pointer must not be used any more.
    ASSERT_TRUE(waitUntil([&] { return source() == nullptr; }));
    viewSource(*first, server.url("/b"));
    EXPECT_EQ(shown(), "b");
    int width = 0, height = 0;
    source()->get_size(width, height);
    EXPECT_EQ(width, toPixels(7125));
}

TEST_F(ViewSourceTest, TheSourceWindowKeepsTheProgramRunning) {
    server.route("/a", test::Response{.body = "a"});
    viewSource(*first, server.url("/a"));
    first->close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
    // The one window left is the source window, and it keeps its text without the browser window
    // that fetched it.
    EXPECT_EQ(test::application()->get_windows().size(), 1u);
    EXPECT_EQ(shown(), "a");
    source()->close();
    ASSERT_TRUE(waitUntil([&] { return source() == nullptr; }));
    EXPECT_TRUE(test::application()->get_windows().empty());
}

TEST_F(ViewSourceTest, TheTextCanBeSelectedAndCopiedButNotChanged) {
    server.route("/t", test::Response{.body = "line one\r\nline\ttwo\rthree"});
    viewSource(*first, server.url("/t"));
    SourceText& box = source()->txtSource;
    box.area().grab_focus();
    test::sendKey(box.area(), GDK_KEY_a, GDK_CONTROL_MASK);
    EXPECT_EQ(box.selectedText(), "line one\r\nline\ttwo\rthree");
    test::sendKey(box.area(), GDK_KEY_c, GDK_CONTROL_MASK);
    // The toolkit's clipboard hands text over with its own line ends.
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "line one\nline\ttwo\nthree");
    // A plain letter and Backspace, sent while everything is selected, would replace or delete the
    // text in an editable box.
    test::sendKey(box.area(), GDK_KEY_x);
    test::sendKey(box.area(), GDK_KEY_BackSpace);
    EXPECT_EQ(box.text(), "line one\r\nline\ttwo\rthree");
    // Counts from 0 with the end left out, CR and LF being one position each: 5 is the "o" of
    // "one" and 13 the "e" of the second "line".
    box.select(5, 13);
    box.copySelection();
    EXPECT_EQ(box.selectedText(), "one\r\nlin");
    EXPECT_EQ(Gtk::Clipboard::get()->wait_for_text(), "one\nlin");
}

TEST_F(ViewSourceTest, WorkingOfflineFetchesOnlyLocalFiles) {
    server.route("/p", test::Response{.body = "online text"});
    viewSource(*first, server.url("/p"));
    first->mnuFileOffline.activate();
    // Forgets the online fetch above, so that the list holds only what is sent while offline.
    server.clearRequests();
    viewSource(*first, server.url("/p"));
    EXPECT_EQ(shown(), "online text"); // the earlier text: this fetch failed at once
    EXPECT_TRUE(server.requests().empty());
    folder.write("local.htm", "local text");
    viewSource(*first, folder.file("local.htm"));
    EXPECT_EQ(shown(), "local text");
}

TEST_F(ViewSourceTest, ASlowFetchCanBeCancelled) {
    server.route("/drip",
                 test::Response{.raw = [](int connection) { test::drip(connection, 200ms, 60s); }});
    server.route("/p", test::Response{.body = "earlier"});
    viewSource(*first, server.url("/p"));
    // Cancel, once the box has shown over the window.
    sigc::connection canceller = Glib::signal_timeout().connect(
        [] {
            for (Gtk::Window* window : Gtk::Window::list_toplevels())
                if (auto* box = dynamic_cast<Gtk::Dialog*>(window);
                    box && box->get_visible() && box->get_title() == "Zendrel") {
                    box->response(Gtk::RESPONSE_CANCEL);
                    // Ends the timer after the one answer; until the box is visible, the true
                    // below keeps it looking every 50 ms.
                    return false;
                }
            return true;
        },
        50);
    const auto started = std::chrono::steady_clock::now();
    viewSource(*first, server.url("/drip"));
    // Removes the timer in case the fetch ended without the box ever showing.
    canceller.disconnect();
    // The server would go on dripping for up to 60 seconds, so an end within 10 is owed to the
    // cancelling. A cancelled fetch counts as a failed one and shows the earlier text.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    EXPECT_EQ(shown(), "earlier");
}

} // namespace
} // namespace zendrel
