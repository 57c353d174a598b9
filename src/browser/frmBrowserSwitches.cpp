// The browser window's menus and the switches they hold (toolbar, Work Offline, picture-free
// browsing, the site log), and its progress bar.
#include "frmBrowser.h"

#include "ApiDeclarations.h"
#include "Failure.h"
#include "Int32.h"
#include "MessageBox.h"
#include "Mnemonic.h"
#include "Program.h"
#include "ProgressBar.h"
#include "SiteLog.h"
#include "StatusText.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {
namespace {

void setCaption(Gtk::MenuItem& item, const char* caption) {
    item.set_label(mnemonic(caption));
    item.set_use_underline(true);
}

} // namespace

void frmBrowser::buildMenus() {
    struct Entry {
        Gtk::MenuItem& item;
        const char* caption; // nullptr for a separator
        Gtk::Menu& menu;
        guint key; // Ctrl+key, or 0
    };
    const Entry entries[] = {
        {mnuFileNewWindow, "&New Window", fileMenu_, GDK_KEY_n},
        {mnuFileDash3, nullptr, fileMenu_, 0},
        {mnuFileGo, "&Go", fileMenu_, 0},
        {mnuFileStop, "&Stop", fileMenu_, 0},
        {mnuFileForward, "&Forward", fileMenu_, 0},
        {mnuFileBack, "&Back", fileMenu_, 0},
        {mnuFileDash2, nullptr, fileMenu_, 0},
        {mnuFileOffline, "&Work Offline", fileMenu_, 0},
        {mnuFileDash1, nullptr, fileMenu_, 0},
        {mnuFileExit, "E&xit", fileMenu_, 0},
        {mnuViewToolbar, "&Toolbar", viewMenu_, 0},
        {mnuViewDash1, nullptr, viewMenu_, 0},
        {mnuViewSource, "&Source", viewMenu_, 0},
        {mnuQuick, "&QuickLaunch", toolMenu_, 0},
        {mnuQuickMail, "&Mail", quickMenu_, GDK_KEY_m},
        {mnuQuickGames, "&Games", quickMenu_, GDK_KEY_g},
        {mnuQuickCollege, "&College", quickMenu_, GDK_KEY_c},
        {mnuToolDash1, nullptr, toolMenu_, 0},
        {mnuToolsLogs, "&Logs", toolMenu_, 0},
        {mnuToolLog, "&Log Websites", logsMenu_, 0},
        {mnuToolsViewLog, "&View Log...", logsMenu_, 0},
        {mnuToolsDash2, nullptr, toolMenu_, 0},
        {mnuToolsBrowsing, "&Browsing", toolMenu_, 0},
        {mnuToolsPicture, "Don't Show Pictures", browsingMenu_, 0},
    };
    for (const Entry& entry : entries) {
        if (entry.caption) setCaption(entry.item, entry.caption);
        if (entry.key)
            entry.item.add_accelerator("activate", accelerators_, entry.key, Gdk::CONTROL_MASK,
                                       Gtk::ACCEL_VISIBLE);
        entry.menu.append(entry.item);
    }
    const std::pair<Gtk::MenuItem*, Gtk::Menu*> submenus[] = {
        {&mnuFile, &fileMenu_},   {&mnuView, &viewMenu_},      {&mnuTool, &toolMenu_},
        {&mnuQuick, &quickMenu_}, {&mnuToolsLogs, &logsMenu_}, {&mnuToolsBrowsing, &browsingMenu_}};
    for (auto [item, menu] : submenus)
        item->set_submenu(*menu);
    setCaption(mnuFile, "&File");
    setCaption(mnuView, "&View");
    setCaption(mnuTool, "&Tools");
    menuBar_.append(mnuFile);
    menuBar_.append(mnuView);
    menuBar_.append(mnuTool);
    mnuViewToolbar.setChecked(true);
}

void frmBrowser::mnuViewToolbar_Click() {
    const bool wasShown = mnuViewToolbar.Checked();
    attempt([&] { mnuViewToolbar.setChecked(!wasShown); });
    for (const ControlSlot& slot : controlSlots)
        if (slot.onToolbar) attempt([&] { control(slot.control).set_visible(!wasShown); });
}

void frmBrowser::mnuFileOffline_Click() {
    const bool wasOffline = mnuFileOffline.Checked();
    attempt([&] { mnuFileOffline.setChecked(!wasOffline); });
    attempt([&] { wb.setOffline(!wasOffline); });
    attempt([&] { lblStat.set_text(std::string(idleCaption(!wasOffline))); });
    attempt([&] { state.blnOnline = wasOffline; });
}

void frmBrowser::wb_ProgressChange(std::int32_t Progress, std::int32_t) {
    if (!state.blnOnline) return;
    if (Progress > progressBar::length) return;
    if (Progress <= 0) {
        attempt([&] { client_.Cls(); });
        return;
    }
    const auto twips = [](std::int32_t value) { return static_cast<float>(value); };
    const float top = twips(state.intBarTop);
    // A bottom edge past the 32-bit range fails each line's step on its own.
    const auto bottom = [&] { return twips(add32(state.intBarTop, progressBar::height)); };
    attempt([&] {
        client_.Line(progressBar::left, top, twips(Progress), bottom(), progressBar::fill, true);
    });
    attempt([&] {
        client_.Line(progressBar::left, top, twips(progressBar::length), bottom(),
                     progressBar::frame, false);
    });
}

void frmBrowser::mnuToolsPicture_Click() {
    if (mnuToolsPicture.Checked()) {
        attempt([&] { state.blnShowPictures = true; });
        attempt([&] { mnuToolsPicture.setChecked(false); });
    } else {
        attempt([&] { state.blnShowPictures = false; });
        attempt([&] { mnuToolsPicture.setChecked(true); });
    }
}

void frmBrowser::mnuToolLog_Click() {
    try {
        if (mnuToolLog.Checked()) {
            mnuToolLog.setChecked(false);
            state.blnLogSites = false;
            state.blnLogDates = false;
        } else {
            if (msgBox(*this, "Would you like to log date/time values?", "Date/Time?",
                       Buttons::YesNo, Icon::Question) == Answer::Yes)
                state.blnLogDates = true;
            mnuToolLog.setChecked(true);
            state.blnLogSites = true;
        }
    } catch (const Failure& failure) {
        msgBox(*this, "Error occurred: " + failure.description() + ". Can't log.", "Error",
               Buttons::Ok, Icon::Error);
    }
}

void frmBrowser::mnuToolsViewLog_Click() {
    try {
        // The desktop's answer is not looked at: a log not written yet simply does not open.
        ShellExecuteA(gobj(), "open", logPath(program_.logFolder()), "", "/", SW_SHOWNORMAL);
    } catch (const Failure&) {
        msgBox(*this, "Couldn't load log file. Please do it manually by checking log.txt",
               "Can't open log.txt", Buttons::Ok, Icon::Error);
    }
}

} // namespace zendrel
