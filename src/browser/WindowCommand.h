#pragma once

#include <vector>

#include <gdk/gdk.h>
#include <gtkmm/button.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>

namespace zendrel {

class frmBrowser;

// A key and the modifiers held with it, matched exactly (Caps Lock aside).
struct CommandKey {
    guint key;
    GdkModifierType modifiers = GdkModifierType(0);
};

// One row of the browser window's table of commands (frmBrowser::buildCommands): the handler
// that the command runs and everything that offers it. The window makes its menu items, their
// captions, access keys, shortcuts and check marks, its toolbar buttons' captions and every
// connection from these rows, and its keys and mouse buttons beside the menus (WindowKeys) look
// up the rows. A row with no handler places a separator or an item that opens a submenu.
struct WindowCommand {
    void (frmBrowser::*handler)() = nullptr;
    Gtk::MenuItem* item = nullptr;        // its menu item, a check item for a switch
    Gtk::Menu* menu = nullptr;            // the menu that holds the item; none: the menu bar
    Gtk::Menu* submenu = nullptr;         // the menu that the item opens
    Gtk::Button* button = nullptr;        // its toolbar button
    const char* caption = nullptr;        // of the item or the button, '&' before its access key
    guint shortcut = 0;                   // Ctrl and this key, shown beside the item
    bool checked = false;                 // the check item's mark when the window opens
    std::vector<CommandKey> keys{};       // further keys that run it, wherever the focus is
    guint mouseButton = 0;                // a mouse button that runs it, over any control
    bool (frmBrowser::*when)() = nullptr; // the keys run it only while this holds; otherwise
                                          // they go on to the focused control
};

} // namespace zendrel
