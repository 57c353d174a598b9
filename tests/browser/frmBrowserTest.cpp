/*
 * Drives browser windows through their own widgets, with menu items, sent keys and list choices,
 * and checks what reaches the web view, the test servers and the window's state. Most cases start
 * from the fixture's first window and its folder; the last one builds its own Program. Loads run
 * in the background, so a test waits with loaded, waitForStart or waitUntil before it looks at the
 * outcome. To prove that no load began, it sends a sentinel request through the same view and then
 * looks at what the server has counted.
 */
#include "BrowserFixture.h"
#include "Int32.h"
#include "Mnemonic.h"
#include "Twips.h"

#include <gdk/gdkkeysyms.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;
using frmBrowserTest = test::BrowserFixture;
using test::listOf;
using test::sendKey;

TEST_F(frmBrowserTest, OpensAtItsStartPageWithAFreshState) {
    frmBrowser& w = *first;
    EXPECT_EQ(w.get_title(), "Zendrel");
    EXPECT_TRUE(w.get_icon());
    EXPECT_EQ(text(w), folder.path() + "/default.htm");
    EXPECT_TRUE(listOf(w.cmbAd).empty());
    EXPECT_EQ(w.lblStat.get_text(), "Ready");
    EXPECT_TRUE(focusInAddressBox(w));

    const BrowserWindowState& s = w.state;
    // Stays null until this window opens another one.
    EXPECT_EQ(s.frmNewWindow, nullptr);
    EXPECT_TRUE(s.strSource.empty());
    EXPECT_FALSE(s.strMailSite.empty());
    EXPECT_EQ(s.strMailSite.find('/'), std::string::npos);
    EXPECT_FALSE(s.strGamesSite.empty());
    EXPECT_FALSE(s.strCollegeSite.empty());
    EXPECT_TRUE(s.blnOnline);
    EXPECT_TRUE(s.blnShowPictures);
    EXPECT_FALSE(s.blnLogSites);
    EXPECT_FALSE(s.blnLogDates);
    EXPECT_TRUE(s.strLastStatus.empty());

    // The client area below the menu bar, at its opening size.
    Gtk::Widget* client = w.cmbAd.get_parent();
    // Sizes are kept in twips and compared in pixels. At 96 dots per inch a pixel is 15 twips,
    // which would make this 543 by 419 pixels.
    EXPECT_EQ(client->get_allocated_width(), toPixels(8145));
    EXPECT_EQ(client->get_allocated_height(), toPixels(6285));
}

TEST_F(frmBrowserTest, ControlsAndMenusCarryTheirCaptions) {
    frmBrowser& w = *first;
    EXPECT_EQ(w.Label1.get_label(), "A_ddress:");
    // The underscore in the caption makes Alt+D the label's key. It must lead to the entry inside
    // the combo box, where text is typed, and not to the combo box around it.
    EXPECT_EQ(w.Label1.get_mnemonic_widget(), w.cmbAd.get_entry());
    const std::pair<Gtk::Button*, const char*> buttons[] = {{&w.cmdBack, "_Back"},
                                                            {&w.cmdFoward, "Fo_ward"},
                                                            {&w.cmdStop, "_Stop"},
                                                            {&w.cmdRefresh, "_Refresh"}};
    for (auto [button, caption] : buttons) {
        EXPECT_EQ(button->get_label(), caption);
        EXPECT_TRUE(button->get_use_underline());
        // A button that cannot be the default can never become the one that Enter presses from
        // elsewhere in the window.
        EXPECT_FALSE(button->get_can_default());
    }
    // check says whether the item must be a check item; checked counts only for those, so it stays
    // false in the plain rows.
    struct Row {
        Gtk::MenuItem* item;
        const char* caption;
        bool check;
        bool checked;
    } rows[] = {
        {&w.mnuFile, "_File", false, false},
        {&w.mnuFileNewWindow, "_New Window", false, false},
        {&w.mnuFileGo, "_Go", false, false},
        {&w.mnuFileStop, "_Stop", false, false},
        {&w.mnuFileForward, "_Forward", false, false},
        {&w.mnuFileBack, "_Back", false, false},
        {&w.mnuFileOffline, "_Work Offline", true, false},
        {&w.mnuFileExit, "E_xit", false, false},
        {&w.mnuView, "_View", false, false},
        {&w.mnuViewToolbar, "_Toolbar", true, true},
        {&w.mnuViewSource, "_Source", false, false},
        {&w.mnuTool, "_Tools", false, false},
        {&w.mnuQuick, "_QuickLaunch", false, false},
        {&w.mnuQuickMail, "_Mail", false, false},
        {&w.mnuQuickGames, "_Games", false, false},
        {&w.mnuQuickCollege, "_College", false, false},
        {&w.mnuToolsLogs, "_Logs", false, false},
        {&w.mnuToolLog, "_Log Websites", true, false},
        {&w.mnuToolsViewLog, "_View Log...", false, false},
        {&w.mnuToolsBrowsing, "_Browsing", false, false},
        {&w.mnuToolsPicture, "Don't Show Pictures", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.caption);
        EXPECT_EQ(row.item->get_label(), row.caption);
        auto* check = dynamic_cast<Gtk::CheckMenuItem*>(row.item);
        // The cast gives null for a plain item, so this catches a check item that should be plain
        // as well as the reverse.
        EXPECT_EQ(check != nullptr, row.check);
        if (check) {
            EXPECT_EQ(check->get_active(), row.checked);
        }
    }
    // Menu order, separators included.
    std::vector<std::string> file;
    for (Gtk::Widget* item : w.mnuFile.get_submenu()->get_children()) {
        // A separator is a menu item too, so this cast holds for both kinds. The separator test
        // below comes before the caption is read, which turns separators into "-".
        auto* menuItem = dynamic_cast<Gtk::MenuItem*>(item);
        file.push_back(
            dynamic_cast<Gtk::SeparatorMenuItem*>(item) ? "-" : std::string(menuItem->get_label()));
    }
    EXPECT_EQ(file, (std::vector<std::string>{"_New Window", "-", "_Go", "_Stop", "_Forward",
                                              "_Back", "-", "_Work Offline", "-", "E_xit"}));
    // Tab order: the address box, the view, the four buttons.
    const std::vector<Gtk::Widget*> chain = w.cmbAd.get_parent()->get_focus_chain();
    // GTK returns a focus chain here only if one was set on the container, so the order cannot be
    // left to where the widgets happen to stand.
    EXPECT_EQ(chain, (std::vector<Gtk::Widget*>{&w.cmbAd, &w.wb.widget(), &w.cmdBack, &w.cmdFoward,
                                                &w.cmdStop, &w.cmdRefresh}));
}

TEST_F(frmBrowserTest, EnterNavigatesAndAppends) {
    frmBrowser& w = *first;
    server.route("/a", test::Response{.body = "a"});
    focusAddressBox(w);
    setText(w, "");
    // Enter on an empty box does nothing at all: no list entry, no load, and the focus stays for
    // more typing.
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    EXPECT_TRUE(listOf(w.cmbAd).empty());
    EXPECT_TRUE(focusInAddressBox(w));

    setText(w, server.url("/a"));
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_Tab);
    // Tab may have carried the focus away, so it is brought back before the next key is tried.
    w.cmbAd.get_entry()->grab_focus();
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_space);
    EXPECT_TRUE(listOf(w.cmbAd).empty());
    // A request of the page's own after the keys: a navigation they started would come first.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), server));
    EXPECT_EQ(server.count("/a"), 0u);

    setText(w, server.url("/a"));
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    ASSERT_TRUE(loaded(w, server.url("/a")));
    EXPECT_TRUE(focusInView(w));
    // The address box now holds the opened page, as address tracking wrote it.
    focusAddressBox(w);
    // The view already shows /a, so waiting for that address would succeed at once. The counter,
    // made before the key is sent, waits for one further load to end.
    test::LoadCounter loads(w.wb.engineView());
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_KP_Enter);
    // Text goes into the list just as it stands in the box. Address tracking writes a blank before
    // the address, so the second entry has one too, though the same page is opened.
    EXPECT_EQ(listOf(w.cmbAd),
              (std::vector<std::string>{server.url("/a"), " " + server.url("/a")}));
    // The load it opened has ended, so its announcement cannot rewrite the text typed below.
    EXPECT_TRUE(waitUntil([&] { return loads.finished() == 1; }));
    EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/a"));
    setText(w, server.url("/a"));
    focusAddressBox(w);
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    EXPECT_EQ(listOf(w.cmbAd).back(), server.url("/a")); // equal entries stay twice
}

// The drop-down list's item that shows the address box's entry in row.
GtkWidget* listItem(frmBrowser& w, int row) {
    // This list belongs to GTK and must not be freed, unlike the list of children below, which is
    // a new one that the caller frees.
    GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(w.cmbAd.gobj()));
    if (!menus) return nullptr;
    GList* items = gtk_container_get_children(GTK_CONTAINER(menus->data));
    GtkWidget* found = nullptr;
    for (GList* item = items; item && !found; item = item->next) {
        GtkWidget* shown = gtk_bin_get_child(GTK_BIN(item->data));
        // A child without a cell view shows no row of the list, so it cannot be the one looked
        // for.
        if (!GTK_IS_CELL_VIEW(shown)) continue;
        GtkTreePath* path = gtk_cell_view_get_displayed_row(GTK_CELL_VIEW(shown));
        // The list is flat, so the first index of the path is the row number, counted from 0. The
        // path is a copy and is freed after the comparison, whether it matched or not.
        if (path && gtk_tree_path_get_indices(path)[0] == row) found = GTK_WIDGET(item->data);
        if (path) gtk_tree_path_free(path);
    }
    g_list_free(items);
    return found;
}

// Opens the address box's drop-down list and chooses the entry in row, as a click does.
void chooseFromDropDown(frmBrowser& w, int row) {
    w.cmbAd.popup();
    // A failed ASSERT in this helper ends only the helper. The test that called it runs on to its
    // own checks.
    ASSERT_TRUE(waitUntil([&] { return w.cmbAd.property_popup_shown().get_value(); }));
    GtkWidget* item = listItem(w, row);
    ASSERT_NE(item, nullptr);
    GtkWidget* list = gtk_widget_get_parent(item);
    // What a click on the item does.
    gtk_menu_shell_activate_item(GTK_MENU_SHELL(list), item, TRUE);
    // The TRUE passed above makes GTK close the list after the choice. Waiting for that keeps an
    // open list from catching the input of the next step.
    ASSERT_TRUE(waitUntil([&] { return !w.cmbAd.property_popup_shown().get_value(); }));
}

// GTK reports a changed choice only when a different row becomes active, so choosing the active
// row again needs handling of its own. Both a page that opens and an address that is refused are
// tried twice.
TEST_F(frmBrowserTest, ChoosingTheChosenEntryAgainOpensItAgain) {
    frmBrowser& w = *first;
    folder.write("page.htm", "<html><body>page</body></html>");
    w.cmbAd.append(folder.file("page.htm"));
    w.cmbAd.append("gopher://127.0.0.1/");
    const std::string page = "file://" + folder.file("page.htm");
    const std::string start = "file://" + folder.file("default.htm");
    // The second round is a true repeat only while row 0 is still active. Rewriting the entry's
    // text would clear the active row, hence a local page, which leaves the text alone.
    for (const char* round : {"first choice", "the same entry again"}) {
        SCOPED_TRACE(round);
        focusAddressBox(w);
        chooseFromDropDown(w, 0);
        ASSERT_TRUE(loaded(w, page));
        EXPECT_TRUE(focusInView(w));
        w.mnuFileBack.activate(); // a local page leaves the box's text as chosen
        ASSERT_TRUE(loaded(w, start));
    }
    for (const char* round : {"first choice", "the same entry again"}) {
        SCOPED_TRACE(round);
        // It must exist before the choice so that it is there when the box appears. A new one in
        // each round lets the count of 1 stand for this round alone.
        test::BoxAnswerer answerer;
        chooseFromDropDown(w, 1);
        EXPECT_TRUE(waitUntil([&] { return answerer.seen().size() == 1; }));
    }
    // Choosing from the list adds nothing to it, in contrast to pressing Enter.
    EXPECT_EQ(listOf(w.cmbAd).size(), 2u);
}

TEST_F(frmBrowserTest, ChoosingAnEntryNavigatesOrShowsTheRefusal) {
    frmBrowser& w = *first;
    server.route("/chosen", test::Response{.body = "chosen"});
    w.cmbAd.append(server.url("/chosen"));
    w.cmbAd.append("gopher://127.0.0.1/");
    focusAddressBox(w);
    w.cmbAd.set_active(0);
    ASSERT_TRUE(loaded(w, server.url("/chosen")));
    EXPECT_TRUE(focusInView(w));
    EXPECT_EQ(listOf(w.cmbAd).size(), 2u);

    focusAddressBox(w);
    test::BoxAnswerer answerer;
    w.cmbAd.set_active(1);
    // No wait is needed: the box has been shown and answered by the time set_active returns.
    ASSERT_EQ(answerer.seen().size(), 1u);
    const test::SeenBox& box = answerer.seen()[0];
    EXPECT_EQ(box.title, "Zendrel");
    // The number follows the message directly, with no blank between them.
    EXPECT_EQ(box.text, "Zendrel cannot open addresses of type \"gopher:\"-2147024809");
    EXPECT_EQ(box.icon, ""); // the refusal's box has no icon
    EXPECT_EQ(box.buttons, 1);
    // After a refusal the focus stays in the address box, where the text can be corrected; only a
    // choice that opens a page moves it to the view.
    EXPECT_TRUE(focusInAddressBox(w));
}

TEST_F(frmBrowserTest, ArrowKeysOpenEachEntryPassedOnTheWay) {
    frmBrowser& w = *first;
    for (const char* page : {"/one", "/two", "/three"}) {
        server.route(page, test::Response{.body = page});
        w.cmbAd.append(server.url(page));
    }
    // Every step counts from the entry opened last: Down with nothing chosen opens /one, two more
    // reach /three, and Up returns to /two. This must hold although a loaded web page rewrites the
    // box's text in between.
    const std::pair<guint, const char*> steps[] = {{GDK_KEY_Down, "/one"},
                                                   {GDK_KEY_Down, "/two"},
                                                   {GDK_KEY_Down, "/three"},
                                                   {GDK_KEY_Up, "/two"}};
    for (const auto& [key, page] : steps) {
        SCOPED_TRACE(page);
        // Opening a page moved the focus into the view, so it has to come back before the next
        // arrow key.
        focusAddressBox(w);
        sendKey(*w.cmbAd.get_entry(), key);
        ASSERT_TRUE(loaded(w, server.url(page)));
        EXPECT_TRUE(focusInView(w));
    }
    // Past the last entry nothing more is chosen.
    focusAddressBox(w);
    w.cmbAd.set_active(2);
    ASSERT_TRUE(loaded(w, server.url("/three")));
    // Taken after the load of /three has been seen, so that only the key pressed next could raise
    // it.
    const std::size_t requests = server.requests().size();
    focusAddressBox(w);
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_Down);
    // A request of the page's own, to another server, after the key: a navigation it started
    // would have come first.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), test::outside()));
    EXPECT_EQ(server.requests().size(), requests);
    EXPECT_EQ(listOf(w.cmbAd).size(), 3u);
}

// Go opens the same text that Enter would, but leaves the list and the focus as they are. An empty
// box is ignored here too.
TEST_F(frmBrowserTest, GoNavigatesWithoutListOrFocus) {
    frmBrowser& w = *first;
    server.route("/go", test::Response{.body = "go"});
    focusAddressBox(w);
    setText(w, "");
    w.mnuFileGo.activate();
    // The sentinel goes to the other server, so this server's total can be expected to stay at 0.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), test::outside()));
    EXPECT_EQ(server.requests().size(), 0u);
    setText(w, server.url("/go"));
    w.mnuFileGo.activate();
    ASSERT_TRUE(loaded(w, server.url("/go")));
    EXPECT_TRUE(listOf(w.cmbAd).empty());
    EXPECT_TRUE(focusInAddressBox(w));
}

TEST_F(frmBrowserTest, ToolbarMovesTheFocusAndTheMenuLeavesIt) {
    frmBrowser& w = *first;
    server.route("/1", test::Response{.body = "1"});
    // With no page either way, nothing happens but the focus.
    for (Gtk::Button* button : {&w.cmdBack, &w.cmdFoward}) {
        focusAddressBox(w);
        button->clicked();
        EXPECT_TRUE(focusInView(w));
    }
    // Neither button had a page to go to, so the start page must still be open.
    EXPECT_EQ(test::currentUri(w.wb.engineView()), "file://" + folder.file("default.htm"));
    w.wb.Navigate(server.url("/1"));
    ASSERT_TRUE(loaded(w, server.url("/1")));

    focusAddressBox(w);
    w.mnuFileBack.activate();
    ASSERT_TRUE(waitForStart(w));
    EXPECT_TRUE(focusInAddressBox(w));
    w.mnuFileForward.activate();
    ASSERT_TRUE(loaded(w, server.url("/1")));
    EXPECT_TRUE(focusInAddressBox(w));
    w.mnuFileStop.activate();
    EXPECT_TRUE(focusInAddressBox(w));

    // The order matters: Back leaves /1, Forward returns to it, and Refresh and Stop need it open.
    // Only then do the expected addresses hold.
    const std::pair<Gtk::Button*, std::string> buttons[] = {
        {&w.cmdBack, "file://" + folder.file("default.htm")},
        {&w.cmdFoward, server.url("/1")},
        {&w.cmdRefresh, server.url("/1")},
        {&w.cmdStop, server.url("/1")}};
    for (const auto& [button, uri] : buttons) {
        const std::size_t before = server.count("/1");
        focusAddressBox(w);
        button->clicked();
        // Checked before the wait, because the click itself moves the focus and not the end of the
        // load.
        EXPECT_TRUE(focusInView(w));
        ASSERT_TRUE(loaded(w, uri));
        // Refresh does not change the address, so the check above proves nothing for it; one more
        // request at the server does. The moves through the history are not counted, as the engine
        // may show those pages from its cache.
        if (button == &w.cmdRefresh) {
            EXPECT_TRUE(waitUntil([&] { return server.count("/1") == before + 1; }));
        }
    }
}

TEST_F(frmBrowserTest, StopButtonClearsTheBarAndMenuStopLeavesIt) {
    frmBrowser& w = *first;
    // A line drawn by the test gives the bar something to lose, so no load has to be caught
    // halfway.
    w.surface().Line(50, 0, 100, 50, {1, 0, 0}, true);
    const std::size_t drawn = w.surface().drawn().size();
    w.mnuFileStop.activate();
    EXPECT_EQ(w.surface().drawn().size(), drawn);
    w.cmdStop.clicked();
    EXPECT_TRUE(w.surface().drawn().empty());
}

TEST_F(frmBrowserTest, QuickLaunchOpensTheBareHost) {
    frmBrowser& w = *first;
    struct Row {
        Gtk::MenuItem* item;
        guint key;
        std::string host;
    } rows[] = {{&w.mnuQuickMail, GDK_KEY_m, w.state.strMailSite},
                {&w.mnuQuickGames, GDK_KEY_g, w.state.strGamesSite},
                {&w.mnuQuickCollege, GDK_KEY_c, w.state.strCollegeSite}};
    auto seenHost = [](const std::string& host) {
        std::size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise. Requests for the quick-launch hosts
        // arrive at this server, which notes the host that was asked for.
        for (const auto& request : test::outside().requests())
            n += request.host == host;
        return n;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.host);
        // Requests from earlier rows may already be recorded, so one more than before is expected,
        // not a fixed number.
        const std::size_t before = seenHost(row.host);
        focusAddressBox(w);
        setText(w, "typed");
        row.item->activate();
        EXPECT_TRUE(focusInView(w));
        // The box is left alone; only the page's announcement rewrites it, later.
        EXPECT_EQ(text(w), "typed");
        EXPECT_TRUE(listOf(w.cmbAd).empty());
        ASSERT_TRUE(waitUntil([&] { return seenHost(row.host) == before + 1; }));
        EXPECT_TRUE(waitUntil([&] { return text(w) == " http://" + row.host + "/"; }));
        // The shortcut, also from inside the address box.
        EXPECT_TRUE(waitUntil([&] { return !webkit_web_view_is_loading(w.wb.engineView()); }));
        focusAddressBox(w);
        // The shortcut opens the address already shown, so only a counted load proves that it
        // worked. The wait above keeps the end of the first load out of this count.
        test::LoadCounter loads(w.wb.engineView());
        sendKey(*w.cmbAd.get_entry(), row.key, GDK_CONTROL_MASK);
        EXPECT_TRUE(focusInView(w));
        ASSERT_TRUE(waitUntil([&] { return loads.finished() == 1; }));
        EXPECT_EQ(test::currentUri(w.wb.engineView()), "http://" + row.host + "/");
    }
}

TEST_F(frmBrowserTest, NewWindowsAreIndependentAndExitClosesOnlyItsOwn) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    // The pointer names the window opened last. The next Ctrl+N replaces it, so the second window
    // is held in a variable of its own here.
    frmBrowser* second = w.state.frmNewWindow;
    ASSERT_NE(second, nullptr);
    focusAddressBox(w);
    sendKey(*w.cmbAd.get_entry(), GDK_KEY_n, GDK_CONTROL_MASK);
    frmBrowser* third = w.state.frmNewWindow;
    ASSERT_NE(third, second);
    EXPECT_EQ(program.browserWindows().size(), 3u);
    for (frmBrowser* window : {second, third}) {
        ASSERT_TRUE(waitForStart(*window));
        EXPECT_NE(window->wb.engineView(), w.wb.engineView());
        EXPECT_EQ(text(*window), folder.path() + "/default.htm");
        EXPECT_EQ(window->lblStat.get_text(), "Ready");
        EXPECT_EQ(window->state.frmNewWindow, nullptr);
        EXPECT_TRUE(window->get_visible());
        // Being neither modal nor tied to a parent, a new window blocks no other and does not go
        // away with the window that opened it.
        EXPECT_FALSE(window->get_modal());
        EXPECT_EQ(window->get_transient_for(), nullptr);
    }

    third->mnuFileExit.activate();
    // Closing is completed later by the event loop, hence the wait. From here on third is not used
    // again.
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().size() == 2; }));
    EXPECT_TRUE(w.get_visible());
    EXPECT_TRUE(second->get_visible());
    // The window it opened last has gone, and it no longer points at it.
    EXPECT_EQ(w.state.frmNewWindow, nullptr);

    // Closing the start-up window leaves the program running with the other one.
    w.close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().size() == 1; }));
    // The application's own list has to shrink as well, since a Gtk::Application keeps running
    // while it holds a window.
    EXPECT_EQ(test::application()->get_windows().size(), 1u);
    second->close();
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
    EXPECT_TRUE(test::application()->get_windows().empty());
}

TEST_F(frmBrowserTest, AltDMovesTheFocusToTheAddressBox) {
    frmBrowser& w = *first;
    w.present();
    w.wb.widget().grab_focus();
    // The key is sent to the web view, so the label's Alt+D must work even while the page has the
    // focus.
    sendKey(w.wb.widget(), GDK_KEY_d, GDK_MOD1_MASK);
    EXPECT_TRUE(focusInAddressBox(w));
}

TEST_F(frmBrowserTest, LayoutFollowsEachWindowsOwnSize) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    // A copy, so that the comparison at the end is with the values from before the other window
    // was resized.
    const BrowserLayout otherBefore = other.layout();
    const std::int32_t otherBar = other.state.intBarTop;

    w.resize(600, 500);
    // resize only asks for the size. Both the layout in twips and the allocated width in pixels
    // must have followed before anything is measured.
    ASSERT_TRUE(waitUntil([&] {
        return w.layout().wb.width == toTwips(600) - 100 &&
               w.wb.widget().get_allocated_width() == toPixels(toTwips(600) - 100);
    }));
    const BrowserLayout& laid = w.layout();
    // With 15 twips to the pixel the window is 9000 by 7500 twips, which makes the view 8900 wide
    // and 5500 high, and the Back button 2250 wide.
    EXPECT_EQ(laid.wb.height, toTwips(500) - 2000);
    EXPECT_EQ(laid.cmdBack.width, toInt32(toTwips(600) / 4.0));
    EXPECT_EQ(laid.Label1.left, 50);
    EXPECT_EQ(laid.lblStat.left, 50);
    EXPECT_EQ(laid.cmbAd.left, 720);
    EXPECT_EQ(w.state.intBarTop,
              static_cast<std::int32_t>(laid.lblStat.top + laid.lblStat.height + 10));
    // The widgets stand where the layout put them.
    int x = 0, y = 0;
    w.wb.widget().translate_coordinates(*w.cmbAd.get_parent(), 0, 0, x, y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, toPixels(720));
    EXPECT_EQ(w.wb.widget().get_allocated_width(), toPixels(laid.wb.width));

    // Copied before the second run; a reference could end up compared with itself. Laying out
    // again at the same size must change nothing.
    const BrowserLayout once = w.layout();
    w.Form_Resize();
    EXPECT_EQ(w.layout(), once);
    EXPECT_EQ(other.layout(), otherBefore);
    EXPECT_EQ(other.state.intBarTop, otherBar);
}

// At the opening size every caption shows whole in its control's opening box: the label's
// text ends before the address box, and each button's text fits within the button.
TEST_F(frmBrowserTest, CaptionsShowWholeInTheirBoxes) {
    frmBrowser& w = *first;
    const BrowserLayout opening = BrowserLayout::opening();
    // Measures the text as drawn, not the room its label was given, so the two can be compared.
    const auto textSize = [](Gtk::Label& caption) {
        int width = 0, height = 0;
        caption.get_layout()->get_pixel_size(width, height);
        return std::pair{width, height};
    };

    // Where the layout put the label, and as wide as it opens.
    // Counted from the client area: a window that draws its own title bar and shadow (on
    // Wayland) allocates its controls from the shadow's outer edge.
    const auto inClient = [&](Gtk::Widget& control) {
        int x = 0, y = 0;
        control.translate_coordinates(w.surface(), 0, 0, x, y);
        return Gdk::Rectangle(x, y, control.get_allocated_width(), control.get_allocated_height());
    };
    const Gdk::Rectangle label = inClient(w.Label1);
    const Gdk::Rectangle box = inClient(w.cmbAd);
    EXPECT_EQ(label.get_x(), toPixels(w.layout().Label1.left));
    EXPECT_EQ(label.get_y() - box.get_y(), toPixels(opening.Label1.top - opening.cmbAd.top));
    EXPECT_EQ(label.get_width(), toPixels(opening.Label1.width));
    EXPECT_EQ(box.get_x(), toPixels(opening.cmbAd.left));
    // The address box as high as its place, list button included, so that its whole frame
    // shows above the web view.
    EXPECT_EQ(box.get_y(), toPixels(opening.cmbAd.top));
    EXPECT_EQ(box.get_height(), toPixels(opening.cmbAd.height));
    EXPECT_LE(box.get_y() + box.get_height(), inClient(w.wb.widget()).get_y());
    const auto [labelWidth, labelHeight] = textSize(w.Label1);
    // The drawn text has no underscore, so the width measured above is that of the plain word.
    EXPECT_EQ(w.Label1.get_text(), "Address:");
    EXPECT_LE(labelWidth, toPixels(opening.Label1.width));
    EXPECT_LE(labelHeight, toPixels(opening.Label1.height));
    EXPECT_LE(label.get_x() + labelWidth, box.get_x());

    for (auto [button, place] :
         {std::pair{&w.cmdBack, opening.cmdBack}, std::pair{&w.cmdFoward, opening.cmdFoward},
          std::pair{&w.cmdStop, opening.cmdStop}, std::pair{&w.cmdRefresh, opening.cmdRefresh}}) {
        SCOPED_TRACE(button->get_label());
        // A cast to a reference throws if the child is no label, so the test fails here and does
        // not measure the wrong widget.
        auto& caption = dynamic_cast<Gtk::Label&>(*button->get_child());
        const Gtk::Allocation outer = button->get_allocation();
        const Gtk::Allocation inner = caption.get_allocation();
        const auto [width, height] = textSize(caption);
        // Whole at the opening size...
        EXPECT_LE(width, inner.get_width());
        EXPECT_LE(height, inner.get_height());
        EXPECT_GE(inner.get_x(), outer.get_x());
        EXPECT_LE(inner.get_y() + inner.get_height(), outer.get_y() + outer.get_height());
        EXPECT_EQ(outer.get_height(), toPixels(place.height));
        // ...and within the box it opens in, frame included.
        const int frame = outer.get_width() - inner.get_width();
        // The frame is what the button takes for itself around the caption. If a button of 100
        // pixels gives its label 84, the frame is 16, and a text of 50 needs a place of at least
        // 66.
        EXPECT_LE(width + frame, toPixels(place.width));
    }
}

// Wider than 2185 pixels, a window still lays out its whole toolbar in quarters.
TEST_F(frmBrowserTest, AWideWindowKeepsItsToolbar) {
    frmBrowser& w = *first;
    // With 15 twips to the pixel, 2185 pixels are 32775 twips, just past the 32767 that 16 bits
    // can hold; 2600 pixels are 39000.
    w.resize(2600, 700);
    ASSERT_TRUE(waitUntil([&] {
        return w.layout().wb.width == toTwips(w.get_allocated_width()) - 100 &&
               w.get_allocated_width() >= 2600 &&
               w.cmdRefresh.get_allocation().get_x() == toPixels(w.layout().cmdRefresh.left);
    }));
    // Worked out from the width the window really got, which may be more than was asked for. At
    // 39000 twips a quarter is 9750, so the buttons start at 0, 9760, 19520 and 29280, and Refresh
    // is 9600 wide.
    const float quarter = static_cast<float>(toInt32(toTwips(w.get_allocated_width()) / 4.0));
    struct Row {
        Gtk::Button& button;
        float left, width;
    } rows[] = {{w.cmdBack, 0, quarter},
                {w.cmdFoward, quarter + 10, quarter},
                {w.cmdStop, 2 * quarter + 20, quarter},
                {w.cmdRefresh, 3 * quarter + 30, quarter - 150}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.button.get_label());
        EXPECT_TRUE(row.button.get_visible());
        const Gtk::Allocation a = row.button.get_allocation();
        EXPECT_EQ(a.get_x(), toPixels(row.left));
        EXPECT_EQ(a.get_width(), toPixels(row.width));
    }
    EXPECT_GE(w.cmdRefresh.get_allocation().get_x(), 1900);
}

TEST_F(frmBrowserTest, BadAddressesNeitherCrashNorHang) {
    frmBrowser& w = *first;
    server.route("/" + std::string(100 * 1024, 'x'), test::Response{.body = "long"});
    // The second literal is split after \x02 because b is a hex digit and would otherwise be read
    // as part of the escape.
    const std::string rows[] = {"   ",
                                "http://a\x02"
                                "b/",
                                "zzz://nowhere", server.url("/" + std::string(100 * 1024, 'x'))};
    for (const std::string& address : rows) {
        SCOPED_TRACE(address.substr(0, 40));
        focusAddressBox(w);
        setText(w, address);
        sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
        // Lets the events of this address run before the next is typed, so a hang shows up under
        // the row that caused it.
        ASSERT_TRUE(test::waitForQueuedEvents());
    }
    EXPECT_TRUE(waitUntil([&] { return server.requests().size() == 1; }));
    // Refused addresses join the list like the others, and so does a text of blanks; only an empty
    // box adds nothing.
    EXPECT_EQ(listOf(w.cmbAd).size(), 4u);
}

TEST(frmBrowserStart, MissingStartPageStillGoesToTheEngine) {
    // Declared before the program, so the folder is removed only after the program is gone. The
    // fixture is not used, as its folder holds a start page.
    test::TempFolder empty;
    Program program{test::application(), empty.path()};
    frmBrowser& w = program.openBrowserWindow();
    const std::string uri = "file://" + empty.path() + "/default.htm";
    ASSERT_TRUE(waitUntil([&] { return test::currentUri(w.wb.engineView()) == uri; }));
    EXPECT_EQ(w.cmbAd.get_entry()->get_text(), empty.path() + "/default.htm");
    w.close();
    // The window must be gone before the program that owns the list of windows is destroyed at the
    // end of the test.
    ASSERT_TRUE(waitUntil([&] { return program.browserWindows().empty(); }));
}

} // namespace
} // namespace zendrel
