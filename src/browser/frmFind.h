#pragma once

#include "Connections.h"
#include "LiveLabel.h"
#include "PageTools.h"

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

namespace zendrel {

// The small Find window of one browser window: it searches that window's page as the user
// types, and takes the highlights away when it closes.
class frmFind : public Gtk::Window {
  public:
    frmFind(Gtk::Window& owner, WebBrowser& wb);

    // Shows the window with the focus in its text box, the text selected.
    void Form_Show();
    // Escape and the close box: hidden, kept with its text for the next time.
    void Form_Unload();
    void cmdNext_Click();
    void cmdPrevious_Click();

    // Controls, in tab order.
    Gtk::Label lblFind;
    Gtk::Entry txtFind;
    Gtk::Button cmdNext, cmdPrevious;
    Gtk::CheckButton chkMatchCase;
    LiveLabel lblMatches; // announced as it changes

  private:
    void txtFind_Change();
    bool txtFind_KeyDown(const GdkEventKey& key);
    bool Form_KeyDown(const GdkEventKey& key);
    void search_MatchesCounted(unsigned count);
    void search_PageChanged();

    PageSearch search_;
    Connections searchEvents_; // goes before search_, so no count reaches a closing window
    Gtk::Box rows_{Gtk::ORIENTATION_VERTICAL, 6};
    Gtk::Box textRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
    Gtk::Box buttonRow_{Gtk::ORIENTATION_HORIZONTAL, 6};
};

} // namespace zendrel
