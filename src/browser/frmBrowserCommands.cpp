// The browser window's commands: the one table from which its menus, toolbar buttons and keys
// are made, and the handlers of the commands that only keys run.
#include "frmBrowser.h"

#include "Mnemonic.h"
#include "PageRules.h"
#include "PageTools.h"
#include "Program.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {
namespace {

// The constants keep GDK's enum type GdkModifierType through auto. Combining two of them with |
// yields a plain integer, which C++ does not turn back into the enum by itself, so the row for
// Control, Shift and plus casts the result.
constexpr auto ctrl = GDK_CONTROL_MASK;
constexpr auto alt = GDK_MOD1_MASK;
constexpr auto shift = GDK_SHIFT_MASK;

// The mouse's thumb buttons, as the X server numbers them.
constexpr guint backButton = 8;
// X gives the numbers 4 to 7 to scrolling, so the thumb buttons begin after them.
constexpr guint forwardButton = 9;

} // namespace

// A new command is one row here and its handler. Rows go in menu order, each menu's items
// after the item that opens it; the toolbar's buttons and the commands that only keys run
// follow.
void frmBrowser::buildCommands() {
    using F = frmBrowser;
    // The rows use designated initializers, so the fields of a row must follow the order in which
    // WindowCommand declares them, and a field left out keeps its default. The pointers refer to
    // this window's own widgets, so a table serves one window only. A shortcut is a bare key that
    // the loop below joins with Control; keys carry their own modifiers, and neither that loop nor
    // connectCommands reads them, the mouse button or the when condition.
    commands_ = {
        {.item = &mnuFile, .submenu = &fileMenu_, .caption = "&File"},
        {.handler = &F::mnuFileNewWindow_Click,
         .item = &mnuFileNewWindow,
         .menu = &fileMenu_,
         .caption = "&New Window",
         .shortcut = GDK_KEY_n},
        {.item = &mnuFileDash3, .menu = &fileMenu_},
        {.handler = &F::mnuFileGo_Click, .item = &mnuFileGo, .menu = &fileMenu_, .caption = "&Go"},
        {.handler = &F::mnuFileStop_Click,
         .item = &mnuFileStop,
         .menu = &fileMenu_,
         .caption = "&Stop"},
        {.handler = &F::mnuFileForward_Click,
         .item = &mnuFileForward,
         .menu = &fileMenu_,
         .caption = "&Forward",
         .keys = {{GDK_KEY_Right, alt}, {GDK_KEY_KP_Right, alt}},
         .mouseButton = forwardButton},
        {.handler = &F::mnuFileBack_Click,
         .item = &mnuFileBack,
         .menu = &fileMenu_,
         .caption = "&Back",
         .keys = {{GDK_KEY_Left, alt}, {GDK_KEY_KP_Left, alt}},
         .mouseButton = backButton},
        {.item = &mnuFileDash2, .menu = &fileMenu_},
        {.handler = &F::mnuFileOffline_Click,
         .item = &mnuFileOffline,
         .menu = &fileMenu_,
         .caption = "&Work Offline"},
        {.item = &mnuFileDash1, .menu = &fileMenu_},
        {.handler = &F::mnuFileExit_Click,
         .item = &mnuFileExit,
         .menu = &fileMenu_,
         .caption = "E&xit",
         .keys = {{GDK_KEY_w, ctrl}}},

        {.item = &mnuView, .submenu = &viewMenu_, .caption = "&View"},
        {.handler = &F::mnuViewToolbar_Click,
         .item = &mnuViewToolbar,
         .menu = &viewMenu_,
         .caption = "&Toolbar",
         .checked = true},
        {.item = &mnuViewDash1, .menu = &viewMenu_},
        {.handler = &F::mnuViewSource_Click,
         .item = &mnuViewSource,
         .menu = &viewMenu_,
         .caption = "&Source"},

        {.item = &mnuTool, .submenu = &toolMenu_, .caption = "&Tools"},
        {.item = &mnuQuick, .menu = &toolMenu_, .submenu = &quickMenu_, .caption = "&QuickLaunch"},
        {.handler = &F::mnuQuickMail_Click,
         .item = &mnuQuickMail,
         .menu = &quickMenu_,
         .caption = "&Mail",
         .shortcut = GDK_KEY_m},
        {.handler = &F::mnuQuickGames_Click,
         .item = &mnuQuickGames,
         .menu = &quickMenu_,
         .caption = "&Games",
         .shortcut = GDK_KEY_g},
        {.handler = &F::mnuQuickCollege_Click,
         .item = &mnuQuickCollege,
         .menu = &quickMenu_,
         .caption = "&College",
         .shortcut = GDK_KEY_c},
        {.item = &mnuToolDash1, .menu = &toolMenu_},
        {.item = &mnuToolsLogs, .menu = &toolMenu_, .submenu = &logsMenu_, .caption = "&Logs"},
        {.handler = &F::mnuToolLog_Click,
         .item = &mnuToolLog,
         .menu = &logsMenu_,
         .caption = "&Log Websites"},
        {.handler = &F::mnuToolsViewLog_Click,
         .item = &mnuToolsViewLog,
         .menu = &logsMenu_,
         .caption = "&View Log..."},
        {.item = &mnuToolsDash2, .menu = &toolMenu_},
        {.item = &mnuToolsBrowsing,
         .menu = &toolMenu_,
         .submenu = &browsingMenu_,
         .caption = "&Browsing"},
        {.handler = &F::mnuToolsPicture_Click,
         .item = &mnuToolsPicture,
         .menu = &browsingMenu_,
         .caption = "Don't Show Pictures"},

        {.handler = &F::cmdBack_Click, .button = &cmdBack, .caption = "&Back"},
        {.handler = &F::cmdFoward_Click, .button = &cmdFoward, .caption = "Fo&ward"},
        // Escape belongs to the page and the controls unless there is a load or a download to
        // stop.
        {.handler = &F::cmdStop_Click,
         .button = &cmdStop,
         .caption = "&Stop",
         .keys = {{GDK_KEY_Escape}},
         .when = &F::somethingToStop},
        {.handler = &F::cmdRefresh_Click,
         .button = &cmdRefresh,
         .caption = "&Refresh",
         .keys = {{GDK_KEY_F5}, {GDK_KEY_r, ctrl}}},

        {.handler = &F::Label1_Click, .keys = {{GDK_KEY_l, ctrl}, {GDK_KEY_F6}}},
        {.handler = &F::zoomIn,
         .keys = {{GDK_KEY_plus, ctrl},
                  {GDK_KEY_plus, GdkModifierType(ctrl | shift)},
                  {GDK_KEY_equal, ctrl},
                  {GDK_KEY_KP_Add, ctrl}}},
        {.handler = &F::zoomOut, .keys = {{GDK_KEY_minus, ctrl}, {GDK_KEY_KP_Subtract, ctrl}}},
        {.handler = &F::zoomToNormal, .keys = {{GDK_KEY_0, ctrl}, {GDK_KEY_KP_0, ctrl}}},
        {.handler = &F::openFind, .keys = {{GDK_KEY_f, ctrl}}},
        {.handler = &F::findNext, .keys = {{GDK_KEY_F3}}},
        {.handler = &F::findPrevious, .keys = {{GDK_KEY_F3, shift}}},
        {.handler = &F::print, .keys = {{GDK_KEY_p, ctrl}}},
        {.handler = &F::closeEveryWindow, .keys = {{GDK_KEY_q, ctrl}}},
    };

    // Items are appended in table order, so moving a row moves its item on screen. The loop is
    // meant for one run per window: a second would append widgets that already have a parent,
    // which GTK refuses.
    for (const WindowCommand& command : commands_) {
        // Separators are the item rows without a caption; giving one a label would put text where
        // its line belongs.
        if (command.item) {
            if (command.caption) {
                command.item->set_label(mnemonic(command.caption));
                command.item->set_use_underline(true);
            }
            // Control is added here, so GDK_KEY_n becomes Ctrl+N, and ACCEL_VISIBLE shows it
            // beside the caption. The key emits the item's "activate", the same signal a click
            // gives, so connectCommands needs no separate connection for it.
            if (command.shortcut)
                command.item->add_accelerator("activate", accelerators_, command.shortcut,
                                              Gdk::CONTROL_MASK, Gtk::ACCEL_VISIBLE);
            // An item without a menu is a top-level one: File, View and Tools. QuickLaunch, Logs
            // and Browsing name both a menu and a submenu, so they sit inside Tools and open a
            // menu of their own.
            if (command.menu)
                command.menu->append(*command.item);
            else
                menuBar_.append(*command.item);
            // The submenu may still be empty at this point; the later rows append to the same
            // Gtk::Menu object.
            if (command.submenu) command.item->set_submenu(*command.submenu);
        }
        if (command.button) {
            // Unlike an item's caption, a button's is used without a test, so every button row
            // must have one. Its marked letter shares Alt with the menu bar, where F, V and T are
            // taken; Forward's button therefore marks the w.
            command.button->set_label(mnemonic(command.caption));
            command.button->set_use_underline(true);
        }
    }
    // The marks of the switches are set before their clicks are connected: setting one is no
    // click of the user's.
    for (const WindowCommand& command : commands_)
        if (auto* check = dynamic_cast<MenuCheckItem*>(command.item))
            check->setChecked(command.checked);
}

// A row's handler on its item's click and its button's click.
void frmBrowser::connectCommands() {
    // Run this once, after buildCommands: before it the table is empty and nothing would be
    // connected, and a second run would make each click call its handler twice.
    for (const WindowCommand& command : commands_) {
        // Separators and the items that only open a submenu have no handler.
        if (!command.handler) continue;
        // The member pointer is copied into the lambda, so a connection does not depend on the row
        // staying where it is in the vector.
        const auto run = [this, handler = command.handler] { (this->*handler)(); };
        // The check item must be tested for first, because it would also pass as a plain item and
        // be connected to "activate" instead of its own click signal. For a row without an item
        // the cast gives null and both branches are skipped.
        if (auto* check = dynamic_cast<MenuCheckItem*>(command.item))
            check->signal_click().connect(run);
        else if (command.item)
            command.item->signal_activate().connect(run);
        // This is no else branch, so a row naming both an item and a button would run one handler
        // from either.
        if (command.button) command.button->signal_clicked().connect(run);
    }
}

// The condition of the Stop row's Escape key. connectCommands does not consult it, so a click on
// the Stop button reaches cmdStop_Click even when this returns false.
bool frmBrowser::somethingToStop() {
    return isLoading(wb) || wb.downloading();
}

// The level is read from the view at each step and not remembered here, so zooming goes on from
// whatever level the view has now.
void frmBrowser::zoomIn() {
    setZoomLevel(wb, zoomedIn(zoomLevel(wb)));
}

void frmBrowser::zoomOut() {
    setZoomLevel(wb, zoomedOut(zoomLevel(wb)));
}

void frmBrowser::zoomToNormal() {
    setZoomLevel(wb, zoomNormal);
}

void frmBrowser::openFind() {
    keys.findWindow().Form_Show();
}

// F3 goes on with the search of the open Find window; otherwise it opens that window.
void frmBrowser::findNext() {
    // A Find window that is hidden, or open with an empty text, counts as no search to continue,
    // so the key brings up the window instead.
    if (!findOpenWithText()) return openFind();
    keys.findWindow().cmdNext_Click();
}

void frmBrowser::findPrevious() {
    if (!findOpenWithText()) return openFind();
    keys.findWindow().cmdPrevious_Click();
}

bool frmBrowser::findOpenWithText() {
    // The order matters: hasFindWindow is asked first, so that merely testing for a search never
    // calls findWindow() when there is none.
    return keys.hasFindWindow() && keys.findWindow().get_visible() &&
           !keys.findWindow().txtFind.get_text().empty();
}

void frmBrowser::print() {
    printPage(wb, *this);
}

void frmBrowser::closeEveryWindow() {
    // This window is among those to be closed, so add no step after the call that still uses it.
    program_.closeEveryWindow();
}

} // namespace zendrel
