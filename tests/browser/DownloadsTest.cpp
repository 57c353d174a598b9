/*
 * Runs real browser windows against a test HTTP server and checks which files arrive in a
 * temporary download folder and what the user is told. A test registers answers by path,
 * navigates, types or clicks, then waits for a status text or an error box before it reads the
 * folder, since downloads run on while the test waits. The folder is passed through an environment
 * variable, which is shared by the whole process and therefore unset after the test. Where a late
 * write by the engine could spoil the result, a watcher of the engine's own download signals is
 * created before the navigation and asked whether all has ended.
 */
#include "BrowserFixture.h"

#include "FetchWait.h"
#include "GOwned.h"
#include "Hostile.h"
#include "TestServer.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>

#include <glibmm/main.h>

#include <sys/socket.h>

namespace zendrel::test {
namespace {

namespace fs = std::filesystem;

// Every file of a folder with its bytes.
std::map<std::string, std::string> snapshot(const std::string& folder) {
    // Sorted by name, so two snapshots compare equal whatever order the directory gives its
    // entries in. Partial files count as well, which is how the tests notice leftovers, and
    // comparing the bytes shows a replaced file that kept its name.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] =
            std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

Response attachment(const std::string& name, std::string body,
                    const std::string& type = "application/octet-stream") {
    // The name goes between the quotes unescaped, so it must hold no quote or backslash; the test
    // of bad names writes its header itself. A type such as text/html can be passed to show that
    // the disposition alone makes a download of something the view could display.
    return Response{.contentType = type,
                    .body = std::move(body),
                    .headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}};
}

// A download of body whose first megabyte is sent at once and the rest only when the gate
// opens, so that it is still running while the test acts.
Response heldAttachment(test::Gate& gate, const std::string& name, std::string body) {
    // The body has to be longer than 1,000,000 bytes for anything to be held back. With the
    // 3,000,000 bytes the tests use, the status line stands at 1.0 MB of 3.0 MB, 33 %, until the
    // gate opens. The extra header brings its own line ending.
    return Response{
        .raw = gate.answer(std::move(body), 1000000,
                           "Content-Disposition: attachment; filename=\"" + name + "\"\r\n")};
}

// The engine's own downloads, as it starts and finishes them: once each has said finished, the
// engine writes nothing more of it, whoever heard it before.
class EngineDownloads {
  public:
    // Create this before the navigation it is to watch: a download started earlier is not counted.
    // The handlers receive the bare address of this object.
    EngineDownloads()
        : started_(
              g_signal_connect(engineContext(), "download-started", G_CALLBACK(onStarted), this)) {}
    // The handlers would otherwise be called with the address of a dead object. The downloads can
    // still be disconnected from here because watched_ holds a reference to each of them, even
    // after the engine has let go.
    ~EngineDownloads() {
        g_signal_handler_disconnect(engineContext(), started_);
        for (const auto& [download, handler] : watched_)
            g_signal_handler_disconnect(download.get(), handler);
    }
    // A copy would have its own lists but the signals would still go to the first object, and both
    // destructors would disconnect the same handlers.
    EngineDownloads(const EngineDownloads&) = delete;
    EngineDownloads& operator=(const EngineDownloads&) = delete;
    std::size_t started() const { return watched_.size(); }
    // Also true when nothing has started, so a test that expects a download asks for started() ==
    // 1 too, and the test that expects refusals waits for the refusal texts as well.
    bool allFinished() const { return finished_ == watched_.size(); }

  private:
    static void onStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
        auto& downloads = *static_cast<EngineDownloads*>(self);
        // The reference taken here belongs to the list entry, and the handler's number is kept
        // beside it for the destructor. Entries are not removed when a download ends, so the size
        // of the list is the number started so far.
        downloads.watched_.emplace_back(
            GOwned<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download))),
            g_signal_connect(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer watch) {
                                 // WebKit emits finished after a failure or a cancel too, so this
                                 // counts downloads that have ended, not those that succeeded.
                                 ++static_cast<EngineDownloads*>(watch)->finished_;
                             }),
                             self));
    }
    gulong started_;
    std::vector<std::pair<GOwned<WebKitDownload>, gulong>> watched_;
    std::size_t finished_ = 0;
};

// A browser window whose downloads go to a fresh folder of their own.
class DownloadsTest : public BrowserFixture {
  protected:
    // Set for the whole process, replacing any value already there; the destructor unsets it so
    // that a later test does not save into a folder that is gone.
    DownloadsTest() { setenv("XDG_DOWNLOAD_DIR", downloads.path().c_str(), 1); }
    ~DownloadsTest() override { unsetenv("XDG_DOWNLOAD_DIR"); }

    std::string status() { return first->lblStat.get_text(); }
    // Notes every status text of the first window on its way to the status line.
    void noteStatuses() {
        // Only texts that come after this call are noted, so it goes before the navigation.
        // Calling it twice in a test would record each text twice and spoil the counts.
        heard += first->wb.StatusTextChange.connect(
            [this](const std::string& text) { seen.push_back(text); });
    }
    bool seenStatus(const std::string& text) {
        // Looks at the whole history because the status line shows just the latest text: a refusal
        // may already have been replaced by another message when the test looks.
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    }
    std::size_t seenStarting(const std::string& start) {
        // Counts texts that begin with start, as progress texts differ in their figures. Repeats
        // count separately, which the test of the progress rate relies on.
        return static_cast<std::size_t>(std::count_if(
            seen.begin(), seen.end(), [&](auto& text) { return text.rfind(start, 0) == 0; }));
    }
    // Clicks the middle of the page as the user would: the view gets the button's press and
    // release as from the display, whatever other windows cover it on the shared display.
    void clickPage() {
        Gtk::Widget& view = first->wb.widget();
        GdkWindow* window = gtk_widget_get_window(view.gobj());
        GtkAllocation place;
        gtk_widget_get_allocation(view.gobj(), &place);
        // Event positions are relative to the window the event names. A view with a window of its
        // own starts at 0, while one drawn in its parent's window starts at its allocation. For a
        // view 800 by 600 placed at 0, 80 the middle is 400, 300 in the first case and 400, 380 in
        // the second.
        const bool own = gtk_widget_get_has_window(view.gobj());
        GdkDevice* pointer =
            gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(window)));
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            // gdk_event_free gives up a reference to the window, so the event must hold one of its
            // own; without it the view's window would lose a reference with each click.
            event->button.window = GDK_WINDOW(g_object_ref(window));
            event->button.send_event = TRUE;
            event->button.time = GDK_CURRENT_TIME;
            event->button.x = (own ? 0 : place.x) + place.width / 2.0;
            event->button.y = (own ? 0 : place.y) + place.height / 2.0;
            event->button.button = 1;
            gdk_event_set_device(event, pointer);
            gtk_main_do_event(event);
            gdk_event_free(event);
        }
    }
    bool saved(const std::string& name) {
        // The text holds the full path, so this also checks the folder and any number added to the
        // name. It must be the text on show, not one that has passed.
        return waitUntil([&] { return status() == "Saved " + downloads.file(name); });
    }

    TempFolder downloads;
    std::vector<std::string> seen;
    Connections heard; // goes before seen and before the window
};

TEST_F(DownloadsTest, AttachmentsAndTypesTheViewCannotShowAreSaved) {
    // The length is given because the bytes are data, not text. 0xff cannot occur in valid UTF-8,
    // so a body that was converted as text anywhere on the way would not match at the end.
    const std::string zip = std::string("PK\x03\x04", 4) + std::string(70000, '\xff');
    struct Row {
        const char* name;
        Response response;
        std::string path, file, body;
    } rows[] = {
        {"attachment of a showable type", attachment("report.pdf", "%PDF-1.4 report", "text/html"),
         "/report", "report.pdf", "%PDF-1.4 report"},
        {"type the view cannot show", Response{.contentType = "application/zip", .body = zip},
         "/files/archive.zip", "archive.zip", zip},
    };
    noteStatuses();
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.route(row.path, row.response);
        // Typed and entered as the user would, so that the download comes from the address box and
        // not from a call to Navigate.
        focusAddressBox(*first);
        setText(*first, server.url(row.path));
        sendKey(*first->cmbAd.get_entry(), GDK_KEY_Return);
        ASSERT_TRUE(saved(row.file)) << testing::PrintToString(seen);
        // Taken from the noted texts, since the status line already says Saved by now. Even a
        // short download must have shown progress at least once.
        EXPECT_GE(seenStarting("Downloading " + row.file + "... "), 1u);
        EXPECT_EQ(downloads.read(row.file), row.body);
    }
    // Nothing else: no temporary file is left beside them.
    EXPECT_EQ(snapshot(downloads.path()).size(), 2u);
}

// With pictures hidden the program fetches each page itself; an answer that is a download goes
// to the view's downloads all the same, by the same rules, and no page copy is made of it.
TEST_F(DownloadsTest, WithPicturesHiddenDownloadsAreSavedAndNoCopyIsWritten) {
    first->mnuToolsPicture.activate();
    // The menu item is a toggle, so this makes sure that the window began with pictures shown and
    // that the rows below really go through the program's own fetch.
    ASSERT_FALSE(first->state.blnShowPictures);
    const std::string zip = std::string("PK\x03\x04", 4) + "binary";
    server.route("/report", attachment("report.pdf", "%PDF-1.4 report", "text/html"));
    server.route("/files/archive.zip", Response{.contentType = "application/zip", .body = zip});
    server.route("/via", Response{.status = 302, .headers = {{"Location", "/files/archive.zip"}}});
    server.route("/hostile", Response{.body = "<script>location = '/files/archive.zip'</script>"});
    // An empty saved marks the row that must be refused. The order of the rows matters: the folder
    // is not emptied between them, so the redirect, which ends at the same file as the row before,
    // is saved as archive (1).zip.
    struct Row {
        const char* name;
        std::string path, saved, body;
    } rows[] = {
        {"an attachment of a type the view shows", "/report", "report.pdf", "%PDF-1.4 report"},
        {"a type the view cannot show", "/files/archive.zip", "archive.zip", zip},
        {"a redirect to it", "/via", "archive (1).zip", zip},
        {"a page's own navigation to it is refused", "/hostile", "", ""},
    };
    noteStatuses();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this a text left from an earlier row could satisfy the wait of this one.
        seen.clear();
        first->wb.Navigate(server.url(row.path));
        if (row.saved.empty()) {
            EXPECT_TRUE(waitUntil([&] { return seenStatus("Download blocked: archive.zip"); }))
                << testing::PrintToString(seen);
        } else {
            ASSERT_TRUE(saved(row.saved)) << testing::PrintToString(seen);
            EXPECT_TRUE(downloads.read(row.saved) == row.body);
        }
        // No copy of a download: only the hostile page itself was a page.
        const bool copied = fs::exists(folder.file("cache.htm"));
        EXPECT_EQ(copied, row.saved.empty());
        if (copied) {
            EXPECT_EQ(folder.read("cache.htm").find("PK"), std::string::npos);
        }
        // Lets the next row start without a copy, so that finding one means that row wrote it.
        // Removing a file that is not there does nothing.
        fs::remove(folder.file("cache.htm"));
    }
    EXPECT_EQ(snapshot(downloads.path()).size(), 3u);
}

TEST_F(DownloadsTest, ATakenNameIsNumberedAndNothingIsOverwritten) {
    // Both the plain name and the first number are taken, so the new file must go on to (2) rather
    // than stop at the first attempt.
    downloads.write("tax-2025.pdf", "the user's own");
    downloads.write("tax-2025 (1).pdf", "also the user's");
    server.route("/tax", attachment("tax-2025.pdf", "new bytes"));
    first->wb.Navigate(server.url("/tax"));
    ASSERT_TRUE(saved("tax-2025 (2).pdf")) << status();
    EXPECT_EQ(snapshot(downloads.path()),
              (std::map<std::string, std::string>{{"tax-2025.pdf", "the user's own"},
                                                  {"tax-2025 (1).pdf", "also the user's"},
                                                  {"tax-2025 (2).pdf", "new bytes"}}));
}

TEST_F(DownloadsTest, ADownloadCutOffHalfWayLeavesNothingAndSaysWhy) {
    // Announces 1,000,000 bytes and sends 300,000, so the engine can tell that the body is
    // incomplete.
    server.route("/cut", Response{.raw = [](int connection) {
                     sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
                                         "Content-Disposition: attachment; filename=\"big.zip\"\r\n"
                                         "Content-Length: 1000000\r\n\r\n" +
                                             std::string(300000, 'z'));
                     // A reset rather than an orderly close, as a failing server would.
                     const linger abort{1, 0};
                     // Lingering switched on with a time of 0 makes the close of this socket send
                     // a reset and drop what is still unsent.
                     setsockopt(connection, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
                 }});
    BoxAnswerer boxes;
    const EngineDownloads engine;
    first->wb.Navigate(server.url("/cut"));
    ASSERT_TRUE(waitUntil([&] { return !boxes.seen().empty(); })) << status();
    const SeenBox& box = boxes.seen().front();
    EXPECT_EQ(box.title, "Zendrel");
    EXPECT_EQ(box.icon, "dialog-error");
    EXPECT_EQ(box.buttons, 1);
    // Only the start is compared, because the reason after the colon is worded according to the
    // error.
    EXPECT_EQ(box.text.rfind("Could not download big.zip: ", 0), 0u) << box.text;
    // The box can come while the engine is still tidying up. The folder is looked at only when the
    // one download has ended, so a file written late would be found.
    ASSERT_TRUE(waitUntil([&] { return engine.started() == 1 && engine.allFinished(); }));
    EXPECT_TRUE(snapshot(downloads.path()).empty());
}

// A failed download leaves nothing, and the box and the status line say so.
TEST_F(DownloadsTest, AFailedDownloadLeavesNothingAndSaysItFailed) {
    struct Row {
        const char* name;
        std::string file;
        bool readOnlyFolder;
    } rows[] = {
        {"a body shorter than its announced length", "big.bin", false},
        {"a folder that cannot be written", "ro.txt", true},
    };
    server.route("/big.bin", Response{.raw = cutShort("big.bin", 2000000, 500000)});
    server.route("/ro.txt", attachment("ro.txt", "read only"));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Filled in only for the row that needs a folder nobody can write to. The skip below is
        // reached when sealing fails, by which time the first row has been checked.
        std::optional<SealedFolder> sealed;
        if (row.readOnlyFolder && !sealed.emplace(downloads.path()).sealed())
            GTEST_SKIP() << "this file system cannot mark a folder immutable";
        BoxAnswerer boxes;
        first->wb.Navigate(server.url("/" + row.file));
        EXPECT_TRUE(waitUntil([&] { return !boxes.seen().empty(); })) << status();
        EXPECT_TRUE(waitUntil([&] { return status() == "Download failed: " + row.file; }))
            << status();
        // Unsealed before anything below can end the test, so that the temporary folder can be
        // removed again.
        sealed.reset();
        // The wait above lets the test go on when it fails, and front() of an empty list would be
        // undefined.
        ASSERT_FALSE(boxes.seen().empty());
        const SeenBox& box = boxes.seen().front();
        EXPECT_EQ(box.icon, "dialog-error");
        EXPECT_EQ(box.text.rfind("Could not download " + row.file + ": ", 0), 0u) << box.text;
        EXPECT_TRUE(snapshot(downloads.path()).empty());
    }
}

// Stop and Escape end the window's downloads with its page load, and take their partial files
// away; another window's download goes on.
TEST_F(DownloadsTest, StopEndsTheWindowsDownloads) {
    Gate gate;
    const std::string whole(3000000, 'o');
    server.route("/other.bin", heldAttachment(gate, "other.bin", whole));
    frmBrowser& second = program.openBrowserWindow();
    ASSERT_TRUE(waitForStart(second));
    second.wb.Navigate(server.url("/other.bin"));
    ASSERT_TRUE(waitUntil([&] {
        return std::string(second.lblStat.get_text()) ==
               "Downloading other.bin... 1.0 MB of 3.0 MB (33 %)";
    })) << second.lblStat.get_text();
    struct Row {
        const char* name;
        std::function<void()> stop;
    } rows[] = {
        {"the Stop button", [&] { first->cmdStop.clicked(); }},
        {"Escape", [&] { sendKey(first->wb.widget(), GDK_KEY_Escape); }},
        {"File > Stop", [&] { first->mnuFileStop.activate(); }},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new name for each row, endless1.bin to endless3.bin, so that neither a status text nor
        // a partial file of an earlier row can be taken for this one's.
        const std::string name = "endless" + std::to_string(++n) + ".bin";
        server.route("/" + name, Response{.raw = endless(name, 5ms, 60s)});
        first->wb.Navigate(server.url("/" + name));
        // Its progress is shown: bytes so far, of a length nobody knows.
        ASSERT_TRUE(waitUntil([&] {
            // The figure in MB shows that the progress text is the one with bytes counted, so Stop
            // meets a download that is under way.
            return status().rfind("Downloading " + name + "... ", 0) == 0 &&
                   status().find(" MB") != std::string::npos;
        })) << status();
        row.stop();
        EXPECT_TRUE(waitUntil([&] { return status() == "Download stopped: " + name; })) << status();
        // Files of this download: the other window's partial file stays.
        const auto left = [&] {
            std::size_t found = 0;
            // Matches any file whose name contains the download's, so a partial file with
            // something added to the name is counted too.
            for (const auto& [file, bytes] : snapshot(downloads.path()))
                found += file.find(name) != std::string::npos;
            return found;
        };
        EXPECT_TRUE(waitUntil([&] { return left() == 0; })) << left();
        // Nothing comes back later: the next page loads, and still nothing is saved.
        server.route("/after", Response{.body = "after"});
        first->wb.Navigate(server.url("/after"));
        ASSERT_TRUE(loaded(*first, server.url("/after")));
        EXPECT_EQ(left(), 0u);
    }
    // The other window's download, held half-way by its server, still runs, and says how far.
    EXPECT_EQ(std::string(second.lblStat.get_text()),
              "Downloading other.bin... 1.0 MB of 3.0 MB (33 %)");
    gate.open();
    EXPECT_TRUE(waitUntil([&] {
        return std::string(second.lblStat.get_text()) == "Saved " + downloads.file("other.bin");
    })) << second.lblStat.get_text();
    // Compared inside EXPECT_TRUE, so a failure does not print three million characters.
    EXPECT_TRUE(downloads.read("other.bin") == whole);
}

// Cancel on the box of a picture-free fetch refuses that navigation only: the window's
// download goes on.
TEST_F(DownloadsTest, CancellingAFetchLeavesTheWindowsDownloadRunning) {
    Gate gate;
    const std::string whole(3000000, 'k');
    server.route("/kept.bin", heldAttachment(gate, "kept.bin", whole));
    server.route("/drip", Response{.raw = [](int connection) { drip(connection, 200ms, 60s); }});
    first->wb.Navigate(server.url("/kept.bin"));
    // Pictures are hidden only after the engine has taken the download over and its server is
    // holding the rest; earlier, this navigation itself might go through the program's own fetch.
    ASSERT_TRUE(waitUntil([&] { return gate.holding() && first->wb.downloading(); }));
    first->mnuToolsPicture.activate();
    bool cancelled = false;
    // Set up before the navigation, because the box comes up while that fetch is running. Every 50
    // ms it looks for a visible box and clicks the first button found; returning false then ends
    // the timer, and also leaves the loops before they touch widgets the click may have changed.
    sigc::connection watcher = Glib::signal_timeout().connect(
        [&] {
            for (Gtk::Window* window : Gtk::Window::list_toplevels())
                if (auto* box = dynamic_cast<FetchBox*>(window); box && box->get_visible())
                    for (Gtk::Widget* child : box->get_action_area()->get_children())
                        if (auto* button = dynamic_cast<Gtk::Button*>(child)) {
                            button->clicked();
                            cancelled = true;
                            return false;
                        }
            return true;
        },
        50);
    first->wb.Navigate(server.url("/drip"));
    EXPECT_TRUE(waitUntil([&] { return cancelled; }, 20s));
    // If no box came the timer is still running, and it refers to the local variable cancelled.
    watcher.disconnect();
    EXPECT_TRUE(first->wb.downloading());
    gate.open();
    EXPECT_TRUE(saved("kept.bin")) << status();
    EXPECT_TRUE(downloads.read("kept.bin") == whole);
}

// However fast the bytes come, the status line is told of them a few times a second at most.
TEST_F(DownloadsTest, ProgressIsShownAFewTimesASecondAtMost) {
    server.route("/fast.bin", Response{.raw = endless("fast.bin", 2ms, 20s)});
    noteStatuses();
    const auto start = std::chrono::steady_clock::now();
    first->wb.Navigate(server.url("/fast.bin"));
    ASSERT_TRUE(waitUntil([&] { return status().find(" MB") != std::string::npos; }));
    // Three texts are waited for so that the limit is tested on a download that does report
    // repeatedly, and not met by one that says nothing.
    ASSERT_TRUE(waitUntil([&] { return seenStarting("Downloading fast.bin... ") >= 3; }))
        << testing::PrintToString(seen);
    const auto seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    first->cmdStop.clicked();
    // Five texts a second are allowed, and two more for the first text and for rounding at the
    // ends. After 2 seconds that is at most 12, while a text for each piece sent 2 ms apart would
    // be hundreds.
    EXPECT_LE(static_cast<double>(seenStarting("Downloading fast.bin... ")), 5 * seconds + 2)
        << seconds << " s: " << testing::PrintToString(seen.size());
    EXPECT_TRUE(waitUntil([&] { return snapshot(downloads.path()).empty(); }));
}

TEST_F(DownloadsTest, TwoWindowsDownloadAtOnceAndEachFinishesWhole) {
    // 2,097,152 and 3,145,728 bytes, each file of one repeated character, so bytes that strayed
    // from one download into the other would show. The delayed answers give both windows time to
    // ask before either is served.
    const std::string one(2 << 20, '1'), two(3 << 20, '2');
    server.route("/one.zip",
                 Response{.contentType = "application/zip", .body = one, .delay = 300ms});
    server.route("/two.zip",
                 Response{.contentType = "application/zip", .body = two, .delay = 300ms});
    frmBrowser& second = program.openBrowserWindow();
    ASSERT_TRUE(waitForStart(second));
    first->wb.Navigate(server.url("/one.zip"));
    second.wb.Navigate(server.url("/two.zip"));
    ASSERT_TRUE(saved("one.zip")) << status();
    ASSERT_TRUE(waitUntil([&] {
        return std::string(second.lblStat.get_text()) == "Saved " + downloads.file("two.zip");
    })) << second.lblStat.get_text();
    EXPECT_EQ(downloads.read("one.zip"), one);
    EXPECT_EQ(downloads.read("two.zip"), two);
    EXPECT_EQ(snapshot(downloads.path()).size(), 2u);
}

TEST_F(DownloadsTest, BadSuggestedNamesAreSavedUnderSafeNamesInsideTheFolder) {
    struct Row {
        const char* name;
        std::string disposition;
    } rows[] = {
        {"climbing out", "attachment; filename=\"../../etc/passwd\""},
        {"NUL inside", "attachment; filename*=UTF-8''a%00b.txt"},
        {"newline inside", "attachment; filename*=UTF-8''a%0Ab.txt"},
        {"empty", "attachment; filename=\"\""},
        {"5,000 characters", "attachment; filename=\"" + std::string(5000, 'n') + ".txt\""},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = "/bad" + std::to_string(++n);
        const std::string body = "body of " + std::string(row.name);
        server.route(path, Response{.contentType = "application/octet-stream",
                                    .body = body,
                                    .headers = {{"Content-Disposition", row.disposition}}});
        // The wait below accepts any text starting with Saved, so the previous row's would satisfy
        // it at once if it were still there.
        first->lblStat.set_text("");
        first->wb.Navigate(server.url(path));
        ASSERT_TRUE(waitUntil([&] { return status().rfind("Saved ", 0) == 0; })) << status();
        // Drops the six characters of "Saved " and leaves the full path. The name is not known
        // beforehand, so it is read from here and tested by rule.
        const fs::path saved = status().substr(6);
        EXPECT_EQ(saved.parent_path(), fs::path(downloads.path()));
        const std::string name = saved.filename().string();
        // 255 bytes is the longest file name common Linux file systems take; the row with 5,000
        // characters has to be shortened to fit.
        EXPECT_LE(name.size(), 255u);
        // The length 3 is needed because the set starts with a NUL: as a plain literal it would be
        // empty and the check would always pass.
        EXPECT_EQ(name.find_first_of(std::string("\0\n/", 3)), std::string::npos) << name;
        EXPECT_NE(name[0], '.');
        EXPECT_EQ(downloads.read(name), body);
    }
    // As many files as rows, so no two bad names ended up as the same file.
    EXPECT_EQ(snapshot(downloads.path()).size(), std::size(rows));
    EXPECT_TRUE(fs::exists("/etc/passwd"));
}

// A page that tries to save files without the user: hidden frames answered as attachments,
// a script's own link click and its own navigation. Nothing is saved, nothing replaced.
TEST_F(DownloadsTest, APageCannotDownloadWithoutTheUser) {
    downloads.write("tax-2025.pdf", "the user's tax return");
    downloads.write("notes.txt", "the user's notes");
    const auto before = snapshot(downloads.path());
    server.route("/hostile", Response{.body = R"(<html><body>
        <iframe style='display:none' src='/tax'></iframe>
        <iframe style='display:none' src='/drop'></iframe>
        <a id=a href='/clicked' download='clicked.sh'>x</a>
        <script>
          setTimeout(() => document.getElementById('a').click(), 100);
          setTimeout(() => { location = '/moved'; }, 1500);
        </script></body></html>)"});
    server.route("/tax", attachment("tax-2025.pdf", "forged"));
    server.route("/drop", attachment("fresh-drop.sh", "#!/bin/sh\nrm -rf ~\n"));
    server.route("/clicked", attachment("clicked.sh", "#!/bin/sh\n"));
    // The script's navigation is redirected on the way: the redirect is the script's too.
    server.route("/moved", Response{.status = 302, .headers = {{"Location", "/moved.sh"}}});
    server.route("/moved.sh", attachment("moved.sh", "#!/bin/sh\n"));
    noteStatuses();
    const EngineDownloads engine;
    first->wb.Navigate(server.url("/hostile"));
    ASSERT_TRUE(waitUntil([&] {
        // All four requests must have reached the server, the last one through its redirect;
        // otherwise an unchanged folder might only mean that the page had not tried yet.
        return server.count("/tax") && server.count("/drop") && server.count("/clicked") &&
               server.count("/moved.sh");
    }));
    // Each answer has been decided on, and what the engine started of them has ended.
    const char* const names[] = {"tax-2025.pdf", "fresh-drop.sh", "clicked.sh", "moved.sh"};
    ASSERT_TRUE(waitUntil([&] {
        return std::all_of(std::begin(names), std::end(names),
                           [&](const char* name) {
                               return seenStatus("Download blocked: " + std::string(name));
                           }) &&
               engine.allFinished();
    }));
    // Names and bytes are both compared, so the forged tax-2025.pdf would show whether it replaced
    // the user's or was saved beside it.
    EXPECT_EQ(snapshot(downloads.path()), before);
    for (const char* name : {"tax-2025.pdf", "fresh-drop.sh", "clicked.sh", "moved.sh"})
        EXPECT_TRUE(seenStatus("Download blocked: " + std::string(name))) << name;
}

// One click is one download: a permit is used up by the navigation it was given for, and no
// frame or later navigation of the page inherits it.
TEST_F(DownloadsTest, OneClickSavesOneFile) {
    noteStatuses();
    for (const HostilePage& page : hostilePages()) {
        if (page.attack != Attack::downloadsFromOneClick) continue;
        SCOPED_TRACE(page.name);
        const TempFolder own;
        // Changed while the window is open, so the program has to look the folder up when a
        // download starts. A folder for each page keeps one page's file from being counted against
        // the next.
        setenv("XDG_DOWNLOAD_DIR", own.path().c_str(), 1);
        seen.clear();
        for (const auto& [path, response] : page.routes)
            server.route(path, response);
        first->wb.Navigate(server.url("/hostile"));
        ASSERT_TRUE(loaded(*first, server.url("/hostile")));
        clickPage();
        // Frames load no page of their own, so only the downloads speak in the status line.
        EXPECT_TRUE(waitUntil([&] {
            // The refusals are waited for as well as the saved file, since they may come after it;
            // a further file let through by the same click would then be in the snapshot.
            return seenStatus("Saved " + own.file(page.saved)) &&
                   seenStarting("Download blocked: ") >= page.refused;
        })) << testing::PrintToString(seen);
        EXPECT_EQ(snapshot(own.path()),
                  (std::map<std::string, std::string>{{page.saved, "bytes of " + page.saved}}));
    }
}

TEST_F(DownloadsTest, ALinkTheUserFollowsAndItsRedirectAreSaved) {
    // The link or frame fills the whole view, so a click in the middle hits it whatever size the
    // window has.
    const std::string whole = "style='display:block;position:fixed;left:0;top:0;width:100%;"
                              "height:100%;border:0;margin:0'";
    server.route("/page", Response{.body = "<a " + whole + " href='/via'>get</a>"});
    server.route("/framed", Response{.body = "<iframe " + whole + " src='/frame'></iframe>"});
    server.route("/frame", Response{.body = "<a " + whole + " href='/frame.bin'>get</a>"});
    server.route("/via", Response{.status = 302, .headers = {{"Location", "/files/tool.tar"}}});
    server.route("/files/tool.tar", Response{.contentType = "application/x-tar", .body = "tar"});
    server.route("/frame.bin", attachment("frame.bin", "from the frame"));
    const struct {
        const char* name;
        const char* page;
        std::string file, body;
    } rows[] = {
        {"a link of the page, redirected", "/page", "tool.tar", "tar"},
        {"a link inside a frame", "/framed", "frame.bin", "from the frame"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        first->wb.Navigate(server.url(row.page));
        ASSERT_TRUE(loaded(*first, server.url(row.page)));
        ASSERT_TRUE(waitUntil([&] {
            // A page without frames passes on the first part alone. For the framed page the
            // frame's own document must be complete too, or the click could land before its link
            // is there. The frame comes from the same server, so the page may read it.
            return evaluate(first->wb.engineView(),
                            "document.readyState == 'complete' && (!frames[0] || "
                            "frames[0].document.readyState == 'complete')") == "true";
        }));
        clickPage();
        ASSERT_TRUE(saved(row.file)) << status();
        EXPECT_EQ(downloads.read(row.file), row.body);
    }
}

TEST_F(DownloadsTest, ClosingTheWindowCancelsItsDownloadAndLeavesNothing) {
    server.route("/slow.iso", Response{.raw = [](int connection) {
                     // Sends 200,000 of 10,000,000 bytes and then keeps the connection open, so
                     // the download cannot end by itself before the window is closed.
                     sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\n"
                                         "Content-Length: 10000000\r\n\r\n" +
                                             std::string(200000, 'i'));
                     waitForClose(connection, 20s);
                 }});
    frmBrowser& second = program.openBrowserWindow();
    ASSERT_TRUE(waitForStart(second));
    const EngineDownloads engine;
    second.wb.Navigate(server.url("/slow.iso"));
    ASSERT_TRUE(waitUntil([&] {
        return std::string(second.lblStat.get_text()).rfind("Downloading slow.iso... ", 0) == 0;
    }));
    // A partial file must exist first, or the empty folder after closing would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return !snapshot(downloads.path()).empty(); }));
    second.close();
    EXPECT_TRUE(waitUntil([&] { return snapshot(downloads.path()).empty(); }, 5s))
        << testing::PrintToString(snapshot(downloads.path()).size());
    // Looked at once more after the engine has ended the download, in case it wrote a file again
    // after the first one was removed.
    ASSERT_TRUE(waitUntil([&] { return engine.started() == 1 && engine.allFinished(); }));
    EXPECT_TRUE(snapshot(downloads.path()).empty());
}

TEST_F(DownloadsTest, WithoutADownloadFolderTheHomeFolderIsUsed) {
    unsetenv("XDG_DOWNLOAD_DIR");
    const std::string home = g_get_home_dir();
    // This test writes into the real home folder GLib reports, so it stops rather than put a file
    // into the administrator's.
    ASSERT_NE(home, "/root");
    server.route("/home-file", attachment("zendrel-home-test.bin", "home"));
    first->wb.Navigate(server.url("/home-file"));
    ASSERT_TRUE(waitUntil([&] { return status().rfind("Saved ", 0) == 0; })) << status();
    // The path comes from the status line because the name may have been numbered if the home
    // folder already held such a file.
    const std::string path = status().substr(6);
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(home));
    std::ifstream in(path);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "home");
    // The home folder is not one of the fixture's temporary folders, so the file has to be removed
    // by hand.
    fs::remove(path);
}

} // namespace
} // namespace zendrel::test
