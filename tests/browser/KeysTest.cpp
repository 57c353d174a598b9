#include "KeysFixture.h"

#include "PageTools.h"
#include "frmSource.h"

#include <filesystem>

#include <glibmm/main.h>
#include <gtkmm/accellabel.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using namespace test;

TEST_F(KeysTest, RefreshKeysReloadTheCurrentPage) {
    frmBrowser& w = *first;
    open(w, "/page", "Page");
    const std::pair<guint, GdkModifierType> keys[] = {{GDK_KEY_F5, GdkModifierType(0)},
                                                      {GDK_KEY_r, GDK_CONTROL_MASK}};
    for (const auto& [key, modifiers] : keys) {
        for (Focus where : everyFocus) {
            SCOPED_TRACE(std::string(gdk_keyval_name(key)) + ", " + nameOf(where));
            const std::size_t before = server.count("/page");
            focus(w, where);
            press(w, key, modifiers);
            EXPECT_TRUE(waitUntil([&] { return server.count("/page") == before + 1; }));
            ASSERT_TRUE(loaded(w, server.url("/page")));
            // As the Refresh button: the focus goes to the page.
            EXPECT_TRUE(focusInView(w));
        }
    }
}

TEST_F(KeysTest, EscapeStopsALoadingPageAndIsLeftAloneOtherwise) {
    frmBrowser& w = *first;
    server.route("/slow", test::Response{.body = "slow", .delay = 4000ms});
    for (Focus where : everyFocus) {
        SCOPED_TRACE(nameOf(where));
        // Loading for sure: the server has the request and holds its answer back.
        const std::size_t before = server.count("/slow");
        w.wb.Navigate(server.url("/slow"));
        ASSERT_TRUE(waitUntil([&] { return server.count("/slow") == before + 1; }));
        ASSERT_TRUE(isLoading(w.wb));
        w.surface().Line(50, 0, 100, 50, {1, 0, 0}, true);
        focus(w, where);
        press(w, GDK_KEY_Escape);
        EXPECT_TRUE(waitUntil([&] { return !isLoading(w.wb); }, 3s));
        // As the Stop button: the bar cleared, the focus in the page.
        EXPECT_TRUE(w.surface().drawn().empty());
        EXPECT_TRUE(focusInView(w));
    }
    // With nothing loading, Escape stays with the control that has the focus.
    w.surface().Line(50, 0, 100, 50, {1, 0, 0}, true);
    focus(w, Focus::AddressBox);
    press(w, GDK_KEY_Escape);
    EXPECT_TRUE(focusInAddressBox(w));
    EXPECT_FALSE(w.surface().drawn().empty());
}

TEST_F(KeysTest, AltArrowsAndThumbButtonsGoBackAndForward) {
    frmBrowser& w = *first;
    open(w, "/one", "One");
    open(w, "/two", "Two");
    for (Focus where : everyFocus) {
        SCOPED_TRACE(nameOf(where));
        focus(w, where);
        press(w, GDK_KEY_Left, GDK_MOD1_MASK);
        EXPECT_TRUE(waitUntil([&] { return titleOf(w) == "One"; }));
        // As File > Back and File > Forward: the focus stays where it was.
        EXPECT_TRUE(focused(w, where));
        press(w, GDK_KEY_Right, GDK_MOD1_MASK);
        EXPECT_TRUE(waitUntil([&] { return titleOf(w) == "Two"; }));
        EXPECT_TRUE(focused(w, where));
    }
    for (Gtk::Widget* over : {static_cast<Gtk::Widget*>(w.cmbAd.get_entry()), &w.wb.widget()}) {
        SCOPED_TRACE(over == &w.wb.widget() ? "over the page" : "over the address box");
        click(*over, 8);
        EXPECT_TRUE(waitUntil([&] { return titleOf(w) == "One"; }));
        click(*over, 9);
        EXPECT_TRUE(waitUntil([&] { return titleOf(w) == "Two"; }));
    }
    // One press is one step, whoever else hears of it.
    click(w.wb.widget(), 8);
    ASSERT_TRUE(waitUntil([&] { return titleOf(w) == "One"; }));
    // A request of the page's own after the press: a second step it started came before.
    ASSERT_TRUE(test::sentinel(w.wb.engineView(), server));
    EXPECT_EQ(titleOf(w), "One");
    EXPECT_TRUE(webkit_web_view_can_go_back(w.wb.engineView()));
}

TEST_F(KeysTest, AddressKeysSelectTheAddressAsAltDDoes) {
    frmBrowser& w = *first;
    Gtk::Entry& box = *w.cmbAd.get_entry();
    // The selection as the box takes the focus: another program on the same display may claim
    // the primary selection afterwards, which deselects the text.
    int start = -1, end = -1;
    box.signal_grab_focus().connect([&] { box.get_selection_bounds(start, end); }, true);
    const std::pair<guint, GdkModifierType> keys[] = {{GDK_KEY_l, GDK_CONTROL_MASK},
                                                      {GDK_KEY_F6, GdkModifierType(0)},
                                                      {GDK_KEY_d, GDK_MOD1_MASK}};
    for (const auto& [key, modifiers] : keys) {
        for (Focus where : everyFocus) {
            SCOPED_TRACE(std::string(gdk_keyval_name(key)) + ", " + nameOf(where));
            focus(w, where);
            box.select_region(0, 0);
            start = end = -1;
            press(w, key, modifiers);
            EXPECT_TRUE(focusInAddressBox(w));
            EXPECT_EQ(start, 0);
            EXPECT_EQ(end, static_cast<int>(box.get_text_length()));
        }
    }
}

TEST_F(KeysTest, ZoomKeysAndWheelStepEachWindowOnItsOwn) {
    frmBrowser& w = *first;
    open(w, "/zoom", "Zoom");
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    struct Row {
        const char* name;
        guint key;
        GdkModifierType modifiers;
        double level;
    };
    const auto ctrl = GDK_CONTROL_MASK;
    const Row rows[] = {
        {"Ctrl+plus", GDK_KEY_plus, GdkModifierType(ctrl | GDK_SHIFT_MASK), 1.1},
        {"Ctrl+=", GDK_KEY_equal, ctrl, 1.25},
        {"Ctrl and the keypad's plus", GDK_KEY_KP_Add, ctrl, 1.5},
        {"Ctrl+minus", GDK_KEY_minus, ctrl, 1.25},
        {"Ctrl and the keypad's minus", GDK_KEY_KP_Subtract, ctrl, 1.1},
        {"Ctrl+0", GDK_KEY_0, ctrl, 1.0},
        {"a plus without Ctrl", GDK_KEY_plus, GdkModifierType(0), 1.0},
    };
    for (Focus where : everyFocus) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + ", " + nameOf(where));
            focus(w, where);
            press(w, row.key, row.modifiers);
            EXPECT_DOUBLE_EQ(zoom(w), row.level);
            EXPECT_TRUE(focused(w, where));
            EXPECT_DOUBLE_EQ(zoom(other), 1.0);
        }
    }
    // The ends of the range.
    focus(w, Focus::Page);
    for (int i = 0; i < 20; ++i)
        press(w, GDK_KEY_equal, ctrl);
    EXPECT_DOUBLE_EQ(zoom(w), 3.0);
    for (int i = 0; i < 20; ++i)
        press(w, GDK_KEY_minus, ctrl);
    EXPECT_DOUBLE_EQ(zoom(w), 0.3);
    press(w, GDK_KEY_0, ctrl);

    // Ctrl and the wheel, over the page; the wheel alone leaves the zoom.
    // Each turn waits for the view to have the scroll: by then the window has handled it.
    auto wheel = [&](GdkScrollDirection direction, GdkModifierType modifiers, double dy = 0) {
        bool scrolled = false;
        sigc::connection seen = w.wb.widget().signal_event().connect(
            [&](GdkEvent* heard) {
                scrolled = scrolled || heard->type == GDK_SCROLL;
                return false;
            },
            false);
        GdkEvent* event = gdk_event_new(GDK_SCROLL);
        event->scroll.window = GDK_WINDOW(g_object_ref(w.wb.widget().get_window()->gobj()));
        event->scroll.direction = direction;
        event->scroll.delta_y = dy;
        event->scroll.state = modifiers;
        event->scroll.x = event->scroll.y = 20;
        gdk_event_set_device(
            event, gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default())));
        gdk_event_put(event);
        gdk_event_free(event);
        EXPECT_TRUE(waitUntil([&] { return scrolled; })) << "the scroll never reached the view";
        seen.disconnect();
    };
    wheel(GDK_SCROLL_UP, ctrl);
    EXPECT_DOUBLE_EQ(zoom(w), 1.1);
    wheel(GDK_SCROLL_UP, GdkModifierType(0));
    EXPECT_DOUBLE_EQ(zoom(w), 1.1);
    wheel(GDK_SCROLL_DOWN, ctrl);
    EXPECT_DOUBLE_EQ(zoom(w), 1.0);
    // A touchpad's smooth turn zooms once a whole notch has been turned.
    wheel(GDK_SCROLL_SMOOTH, ctrl, -0.5);
    EXPECT_DOUBLE_EQ(zoom(w), 1.0);
    wheel(GDK_SCROLL_SMOOTH, ctrl, -0.5);
    EXPECT_DOUBLE_EQ(zoom(w), 1.1);

    // The page is drawn larger, and the zoom stays with the window from page to page.
    press(w, GDK_KEY_equal, ctrl); // 125 %
    const double cssWidth = std::stod(runScript(w, "String(window.innerWidth)"));
    EXPECT_NEAR(cssWidth * 1.25, w.wb.widget().get_allocated_width(), 1.25);
    open(w, "/next", "Next");
    EXPECT_DOUBLE_EQ(zoom(w), 1.25);
    EXPECT_DOUBLE_EQ(zoom(other), 1.0);
}

TEST_F(KeysTest, CtrlPOpensTheEnginesPrintDialog) {
    // Inside a Flatpak sandbox (as the engine tells it, by this file) the engine asks the
    // desktop's print portal instead, which a test without a session bus does not have.
    if (std::filesystem::exists("/.flatpak-info"))
        GTEST_SKIP() << "the engine prints through the desktop portal here";
    frmBrowser& w = *first;
    open(w, "/print", "Print");
    for (Focus where : everyFocus) {
        SCOPED_TRACE(nameOf(where));
        // The dialog runs its own loop; it is cancelled from there as soon as it shows.
        int seen = 0;
        Gtk::Window* owner = nullptr;
        sigc::connection answerer = Glib::signal_timeout().connect(
            [&] {
                for (Gtk::Window* dialog : printDialogs()) {
                    ++seen;
                    owner = dialog->get_transient_for();
                    gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
                }
                return true;
            },
            20);
        focus(w, where);
        press(w, GDK_KEY_p, GDK_CONTROL_MASK);
        EXPECT_TRUE(waitUntil([&] { return seen > 0; }, 10s));
        answerer.disconnect();
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(owner, &w);
        EXPECT_TRUE(waitUntil([&] { return printDialogs().empty(); }, 5s));
    }
}

// A key pressed and released in a window, handed to it as the display hands it over. Not sent
// through the display: a window that closes on the press would leave the release to another.
void putKey(Gtk::Window& window, guint key, GdkModifierType modifiers) {
    GdkDevice* keyboard =
        gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        event->key.window = GDK_WINDOW(g_object_ref(window.get_window()->gobj()));
        event->key.keyval = key;
        event->key.state = modifiers;
        event->key.time = GDK_CURRENT_TIME;
        GdkKeymapKey* codes = nullptr;
        gint found = 0;
        if (gdk_keymap_get_entries_for_keyval(gdk_keymap_get_for_display(gdk_display_get_default()),
                                              key, &codes, &found) &&
            found > 0)
            event->key.hardware_keycode = static_cast<guint16>(codes[0].keycode);
        g_free(codes);
        gdk_event_set_device(event, keyboard);
        gdk_event_put(event);
        gdk_event_free(event);
    }
}

TEST_F(KeysTest, CtrlWClosesItsWindowAndCtrlQEveryWindow) {
    enum class Where { AddressBox, Page, SourceWindow };
    struct Row {
        const char* name;
        Where where;
        guint key;
        GdkModifierType modifiers;
        std::size_t browsersLeft; // of two
        bool sourceLeft;
    };
    const auto ctrl = GDK_CONTROL_MASK;
    const Row rows[] = {
        {"Ctrl+W, focus in the address box", Where::AddressBox, GDK_KEY_w, ctrl, 1, true},
        {"Ctrl+W, focus in the page", Where::Page, GDK_KEY_w, ctrl, 1, true},
        {"Ctrl+W with Caps Lock", Where::Page, GDK_KEY_W, GdkModifierType(ctrl | GDK_LOCK_MASK), 1,
         true},
        {"Ctrl+W in the source window", Where::SourceWindow, GDK_KEY_w, ctrl, 2, false},
        {"Escape in the source window", Where::SourceWindow, GDK_KEY_Escape, GdkModifierType(0), 2,
         false},
        {"Ctrl+Q in a browser window", Where::Page, GDK_KEY_q, ctrl, 0, false},
        {"Ctrl+Q in the source window", Where::SourceWindow, GDK_KEY_q, ctrl, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Two browser windows, each with its page, and the source window.
        while (program.browserWindows().size() < 2)
            ASSERT_TRUE(waitForStart(program.openBrowserWindow()));
        frmSource& source = program.sourceWindow();
        source.show();
        frmBrowser& w = *program.browserWindows().front();
        open(w, "/page", "Page");
        ASSERT_TRUE(waitUntil([&] { return source.get_mapped() && w.get_mapped(); }));
        const std::vector<frmBrowser*> before = program.browserWindows();

        if (row.where == Where::SourceWindow) {
            source.present();
            putKey(source, row.key, row.modifiers);
        } else {
            focus(w, row.where == Where::Page ? Focus::Page : Focus::AddressBox);
            putKey(w, row.key, row.modifiers);
        }
        // The windows that a key closes are closed together, and each goes once its close has
        // returned: when the last expected one has gone, any other would have gone too.
        EXPECT_TRUE(waitUntil([&] {
            return program.browserWindows().size() == row.browsersLeft &&
                   (program.openSourceWindow() != nullptr) == row.sourceLeft;
        })) << program.browserWindows().size()
            << " browser windows left";
        // Ctrl+W closes the window it was pressed in.
        if (row.browsersLeft == 1) {
            EXPECT_EQ(program.browserWindows().front(), before.back());
        }
    }
}

TEST_F(KeysTest, MenusKeepTheirShortcuts) {
    frmBrowser& w = *first;
    // The text that the item's accelerator label shows beside its caption.
    auto shortcutOf = [](Gtk::MenuItem& item) {
        std::string shown;
        GList* closures = gtk_widget_list_accel_closures(GTK_WIDGET(item.gobj()));
        for (GList* node = closures; node; node = node->next) {
            auto* closure = static_cast<GClosure*>(node->data);
            GtkAccelGroup* group = gtk_accel_group_from_accel_closure(closure);
            GtkAccelKey* key = gtk_accel_group_find(
                group,
                [](GtkAccelKey*, GClosure* found, gpointer wanted) -> gboolean {
                    return found == wanted;
                },
                closure);
            if (key)
                shown += GText(gtk_accelerator_get_label(key->accel_key, key->accel_mods)).get();
        }
        g_list_free(closures);
        return shown;
    };
    struct Row {
        Gtk::MenuItem* item;
        const char* shortcut;
    } rows[] = {
        {&w.mnuFileNewWindow, "Ctrl+N"},
        {&w.mnuFileGo, ""},
        {&w.mnuFileStop, ""},
        {&w.mnuFileForward, ""},
        {&w.mnuFileBack, ""},
        {&w.mnuFileOffline, ""},
        {&w.mnuFileExit, ""},
        {&w.mnuViewToolbar, ""},
        {&w.mnuViewSource, ""},
        {&w.mnuQuickMail, "Ctrl+M"},
        {&w.mnuQuickGames, "Ctrl+G"},
        {&w.mnuQuickCollege, "Ctrl+C"},
        {&w.mnuToolLog, ""},
        {&w.mnuToolsViewLog, ""},
        {&w.mnuToolsPicture, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item->get_label());
        EXPECT_EQ(shortcutOf(*row.item), row.shortcut);
    }
}

} // namespace
} // namespace zendrel
