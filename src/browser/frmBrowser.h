// Reading guide: src/browser is the browser window. frmBrowser.cpp builds it from the table of
// controls in Layout.h, connects every event in one constructor block, and holds the short
// handlers of navigation; frmBrowserCommands.cpp holds the table of its commands, from which
// its menus, toolbar buttons and keys are made; beside them, frmBrowserAddressBox.cpp the
// address box, frmBrowserSwitches.cpp the menus' switches and the progress bar,
// frmBrowserStatus.cpp what the window tells status tracking and does with its answers,
// frmBrowserLook.cpp how its controls look, Keys.cpp the everyday keys beside the menus,
// frmFind.cpp the Find window and StartAddress.cpp the address given on the command line.
// Layout.cpp is the pure layout arithmetic; Program.cpp owns the open windows.
#pragma once

#include "BrowserWindowState.h"
#include "ClientArea.h"
#include "Connections.h"
#include "FetchWait.h"
#include "Inet.h"
#include "Keys.h"
#include "Layout.h"
#include "MenuCheckItem.h"
#include "SiteLog.h"
#include "StatusTracking.h"
#include "ViewCookies.h"
#include "WebBrowser.h"
#include "WindowCommand.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/cssprovider.h>
#include <gtkmm/eventbox.h>
#include <gtkmm/label.h>
#include <gtkmm/menu.h>
#include <gtkmm/menubar.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/separatormenuitem.h>
#include <gtkmm/window.h>

namespace zendrel {

class Program;

class frmBrowser : public Gtk::Window {
  public:
    explicit frmBrowser(Program& program);
    ~frmBrowser() override;

    // The load step, run once before the window is first shown.
    void Form_Load();
    // Opens an address as if the user had typed it into the address box, the list aside: it
    // holds only what was typed.
    void openAsTyped(const std::string& address);
    // Lays the controls out for the window's current outer size.
    void Form_Resize();

    BrowserWindowState state;
    const BrowserLayout& layout() const { return layout_; }
    // The window's commands, from which its menus, buttons and keys are made.
    const std::vector<WindowCommand>& commands() const { return commands_; }

    // Controls, in tab order.
    Gtk::ComboBoxText cmbAd{true};
    Gtk::EventBox Label1Box; // a label takes no clicks of its own
    Gtk::Label Label1;
    WebBrowser wb;
    Gtk::Label lblStat;
    Gtk::Button cmdBack, cmdFoward, cmdStop, cmdRefresh;
    Inet Inet1;
    // Whether a fetch of the window's own is under way, its answer's steps included.
    bool fetching() const { return Inet1.busy() || answering_; }

    // Menus, in menu order.
    Gtk::MenuItem mnuFile, mnuFileNewWindow, mnuFileGo, mnuFileStop, mnuFileForward, mnuFileBack,
        mnuFileExit;
    MenuCheckItem mnuFileOffline;
    Gtk::SeparatorMenuItem mnuFileDash3, mnuFileDash2, mnuFileDash1;
    Gtk::MenuItem mnuView, mnuViewSource;
    MenuCheckItem mnuViewToolbar;
    Gtk::SeparatorMenuItem mnuViewDash1;
    Gtk::MenuItem mnuTool, mnuQuick, mnuQuickMail, mnuQuickGames, mnuQuickCollege, mnuToolsLogs,
        mnuToolsViewLog, mnuToolsBrowsing;
    MenuCheckItem mnuToolLog, mnuToolsPicture;
    Gtk::SeparatorMenuItem mnuToolDash1, mnuToolsDash2;

    // The everyday keys beside the menus, and the window's Find window.
    WindowKeys keys{*this};

    ClientArea& surface() { return client_; }
    // The widget that stands in a control's layout slot.
    Gtk::Widget& control(Control which);

  private:
    friend class WindowKeys; // zooms with the wheel
    void QuickLaunch();
    void buildCommands();
    void connectCommands();
    void styleControls();
    void fitCaptions();
    void placeControls();
    std::pair<int, int> aroundClientArea();

    void mnuFileNewWindow_Click();
    void mnuFileExit_Click();
    void Form_SizeAllocate(Gtk::Allocation& allocation);
    void attemptThenFocusView(std::initializer_list<std::function<void()>> steps);
    bool cmbAd_KeyDown(GdkEventKey* key);
    bool cmbAd_KeyPress(int KeyAscii);
    void cmbAd_Change();
    bool stepThroughList(guint key);
    void cmbAd_Click();
    void chooseListEntry(int row);
    void watchListActivation();
    static void onListActivated(GObject* list, const char* path, gpointer self);
    void Label1_Click();
    void mnuFileGo_Click();
    void cmdBack_Click();
    void cmdFoward_Click();
    void cmdStop_Click();
    void cmdRefresh_Click();
    void mnuFileBack_Click();
    void mnuFileForward_Click();
    void mnuFileStop_Click();
    void mnuQuickMail_Click();
    void mnuQuickGames_Click();
    void mnuQuickCollege_Click();
    void mnuViewToolbar_Click();
    void mnuFileOffline_Click();
    void wb_ProgressChange(std::int32_t Progress, std::int32_t ProgressMax);
    void wb_StatusTextChange(const std::string& Text);
    void wb_HoverTextChange(const std::string& Text);
    void wb_NavigateComplete2();
    void wb_NavigateAbandoned(AbandonedLoad how);
    void cmbAd_TextChange();
    void wb_BeforeNavigate2(const std::string& URL, Navigation& How, bool& Cancel);
    void wb_NewWindow(const std::string& URL);
    void wb_DownloadFailed(const std::string& reason);
    void mnuToolsPicture_Click();
    void mnuViewSource_Click();
    void wb_BeforeNavigate2_Fetched(InetAnswer answer);
    void mnuViewSource_Fetched(InetAnswer answer, bool asFile);
    void fetch(const std::string& address, const std::string& from,
               std::function<void(InetAnswer)> then);
    void openQuickLaunchSite(const std::string& site);
    void mnuToolLog_Click();
    void mnuToolsViewLog_Click();
    // The commands that only keys run.
    bool somethingToStop();
    void zoomIn();
    void zoomOut();
    void zoomToNormal();
    void openFind();
    void findNext();
    void findPrevious();
    bool findOpenWithText();
    void print();
    void closeEveryWindow();

    // What status tracking is told of this window, and what the window does with its answer.
    StatusInputs statusInputs();
    void applyStatus(const StatusUpdate& next);
    std::string addressText();
    void setAddressText(const std::string& text);
    bool addressEdited();

    Program& program_;
    std::string startPage_;
    BrowserLayout layout_ = BrowserLayout::opening();
    int laidOutWidth_ = -1, laidOutHeight_ = -1;
    int listPosition_ = -1;         // the address list's entry chosen last
    bool listChoiceRaised_ = false; // the drop-down list's choice has raised Click
    GObject* listMenu_ = nullptr;   // the drop-down list, owned by the address box
    gulong listActivation_ = 0;
    StatusTracker statusTracker_{localDateText};
    bool addressEdited_ = false;  // the user changed the box's text since the program wrote it
    bool writingAddress_ = false; // the program is writing the box's text
    sigc::connection pendingResize_;
    sigc::connection fitOnShow_;
    NavigationCookies fetchCookies_;       // the cookies of the fetch under way, hop by hop
    std::unique_ptr<FetchWait> fetchWait_; // input held and the box, until the fetch answers
    EventGate::Shut fetchShut_;            // no handler of the program runs until then
    bool answering_ = false;               // the fetch's answer is being taken
    NavigationDecision navigation_;        // the picture-free navigation that waits for its fetch
    Connections wbEvents_; // goes before wb: no event of the view reaches a closing window
    std::vector<WindowCommand> commands_; // the window's commands, in menu order

    Gtk::Box box_{Gtk::ORIENTATION_VERTICAL};
    Gtk::MenuBar menuBar_;
    Gtk::Menu fileMenu_, viewMenu_, toolMenu_, quickMenu_, logsMenu_, browsingMenu_;
    ClientArea client_;
    Glib::RefPtr<Gtk::AccelGroup> accelerators_ = Gtk::AccelGroup::create();
    Glib::RefPtr<Gtk::CssProvider> captionFont_ = Gtk::CssProvider::create();
};

} // namespace zendrel
