#pragma once

// A browser window of a program whose folder is a fresh temporary one, with its start page
// loaded, and the helpers that tests of the window share.
#include "Engine.h"
#include "Gui.h"

#include "Program.h"
#include "TestServer.h"
#include "frmBrowser.h"
#include <gdk/gdkkeysyms.h>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/treemodel.h>
#include <webkit2/webkit2.h>

namespace zendrel::test {

using namespace std::chrono_literals;

TestServer& outside();

inline std::vector<std::string> listOf(Gtk::ComboBoxText& box) {
    std::vector<std::string> entries;
    for (const auto& row : box.get_model()->children()) {
        Glib::ustring text;
        row.get_value(0, text);
        entries.push_back(text);
    }
    return entries;
}

// Presses and releases a key in widget's window. The key goes through the display server, so
// this waits until the window has had its release: by then the press has been handled whole.
inline void sendKey(Gtk::Widget& widget, guint key,
                    GdkModifierType modifiers = GdkModifierType(0)) {
    bool released = false;
    sigc::connection seen = widget.get_toplevel()->signal_key_release_event().connect(
        [&](GdkEventKey* event) {
            released = released || event->keyval == key;
            return false;
        },
        false);
    gtk_test_widget_send_key(widget.gobj(), key, modifiers);
    EXPECT_TRUE(test::waitUntil([&] { return released; })) << "the key never reached the window";
    seen.disconnect();
}

// The window as it appears on screen, drawn into an image.
class Snapshot {
  public:
    explicit Snapshot(frmBrowser& window) {
        image_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, window.get_allocated_width(),
                                             window.get_allocated_height());
        auto cr = Cairo::Context::create(image_);
        gtk_widget_draw(GTK_WIDGET(window.gobj()), cr->cobj());
        image_->flush();
        window.surface().translate_coordinates(window, 0, 0, clientX_, clientY_);
    }
    // The colour at a point of the client area, in pixels.
    Colour at(int x, int y) const {
        const unsigned char* p =
            image_->get_data() + (clientY_ + y) * image_->get_stride() + (clientX_ + x) * 4;
        return {p[2], p[1], p[0]};
    }

  private:
    Cairo::RefPtr<Cairo::ImageSurface> image_;
    int clientX_ = 0, clientY_ = 0;
};

// The engine's print dialogs that are on screen.
inline std::vector<Gtk::Window*> printDialogs() {
    std::vector<Gtk::Window*> dialogs;
    for (Gtk::Window* window : Gtk::Window::list_toplevels())
        if (window->get_visible() &&
            std::string(G_OBJECT_TYPE_NAME(window->gobj())) == "GtkPrintUnixDialog")
            dialogs.push_back(window);
    return dialogs;
}

// Every cookie the views hold is gone once this returns.
inline void clearViewCookies() {
    bool cleared = false;
    webkit_website_data_manager_clear(
        engineData(), WEBKIT_WEBSITE_DATA_COOKIES, 0, nullptr,
        [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; }, &cleared);
    waitUntil([&] { return cleared; });
}

// The visible menu that holds an item of the given caption, and that item.
inline std::pair<GtkWidget*, GtkWidget*> shownMenuItem(const std::string& caption) {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window->gobj()));
        if (!window->get_visible() || !child || !GTK_IS_MENU(child)) continue;
        GList* items = gtk_container_get_children(GTK_CONTAINER(child));
        GtkWidget* found = nullptr;
        for (GList* item = items; item && !found; item = item->next)
            if (GTK_IS_MENU_ITEM(item->data)) {
                const char* label = gtk_menu_item_get_label(GTK_MENU_ITEM(item->data));
                if (label && label == caption) found = GTK_WIDGET(item->data);
            }
        g_list_free(items);
        if (found) return {child, found};
    }
    return {nullptr, nullptr};
}

// Waits for a menu that holds the item to show, then chooses the item with the arrow keys and
// Enter, as the user does.
inline void chooseFromShownMenu(const std::string& caption) {
    ASSERT_TRUE(waitUntil([&] { return shownMenuItem(caption).first != nullptr; }))
        << "no menu showed " << caption;
    const std::pair<GtkWidget*, GtkWidget*> shown = shownMenuItem(caption);
    GtkWidget* menu = shown.first;
    GtkWidget* item = shown.second;
    Gtk::Widget& shell = *Glib::wrap(menu);
    for (int step = 0; step < 20; ++step) {
        if (gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)) == item) break;
        sendKey(shell, GDK_KEY_Down);
    }
    ASSERT_EQ(gtk_menu_shell_get_selected_item(GTK_MENU_SHELL(menu)), item);
    // The menu goes on the press, so the release may reach another window: the choice is made
    // once the menu has gone.
    gtk_test_widget_send_key(shell.gobj(), GDK_KEY_Return, GdkModifierType(0));
    EXPECT_TRUE(waitUntil([&] { return !gtk_widget_get_mapped(menu); })) << "the menu stayed";
}

// View Source chosen in the window, and waited for until its fetches have answered and their
// steps are done.
inline bool viewSource(frmBrowser& window) {
    window.mnuViewSource.activate();
    return waitUntil([&] { return !window.fetching(); }, std::chrono::seconds(100));
}

class BrowserFixture : public ::testing::Test {
  protected:
    BrowserFixture() {
        folder.write("default.htm", "<html><body>start</body></html>");
        first = &program.openBrowserWindow();
        EXPECT_TRUE(waitForStart(*first));
    }

    // The start page loaded and the first layout done.
    bool waitForStart(frmBrowser& window) {
        return test::waitForLoad(window.wb.engineView(), "file://" + folder.file("default.htm")) &&
               test::waitUntil([&] { return window.state.intBarTop != 0; });
    }
    bool loaded(frmBrowser& window, const std::string& uri) {
        return test::waitForLoad(window.wb.engineView(), uri);
    }
    std::string text(frmBrowser& window) { return window.cmbAd.get_entry()->get_text(); }
    void setText(frmBrowser& window, const std::string& text) {
        window.cmbAd.get_entry()->set_text(text);
    }
    bool focusInAddressBox(frmBrowser& window) {
        return window.get_focus() == window.cmbAd.get_entry();
    }
    bool focusInView(frmBrowser& window) { return window.get_focus() == &window.wb.widget(); }
    void focusAddressBox(frmBrowser& window) {
        window.present();
        window.cmbAd.get_entry()->grab_focus();
        EXPECT_TRUE(test::waitUntil([&] { return focusInAddressBox(window); }));
    }

    test::TempFolder folder;
    test::TestServer server;
    Program program{test::application(), folder.path()};
    frmBrowser* first = nullptr;
};

} // namespace zendrel::test
