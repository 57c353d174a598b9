#pragma once

#include "frmFind.h"

#include <memory>
#include <vector>

#include <gdk/gdk.h>
#include <gtkmm/gesturemultipress.h>

namespace zendrel {

class frmBrowser;

// The keys and mouse buttons that users of every desktop browser rely on, beside the window's
// menus and their shortcuts: the keys and mouse buttons of the window's table of commands
// (WindowCommand), and Ctrl with the wheel. Each works wherever the focus is in the window and
// runs its row's handler, so that the steps and focus move of the control it stands for follow.
class WindowKeys {
  public:
    explicit WindowKeys(frmBrowser& window);
    ~WindowKeys();
    WindowKeys(const WindowKeys&) = delete;
    WindowKeys& operator=(const WindowKeys&) = delete;

    // The window's Find window, made on its first use.
    frmFind& findWindow();
    bool hasFindWindow() const { return static_cast<bool>(find_); }

  private:
    bool Form_KeyDown(const GdkEventKey& key);
    bool Form_MouseDown(guint button);
    bool wb_MouseWheel(const GdkEventScroll& scroll);

    frmBrowser& window_;
    std::unique_ptr<frmFind> find_;
    Glib::RefPtr<Gtk::GestureMultiPress> thumbButtons_;
    std::vector<sigc::connection> connections_;
    double wheelTurned_ = 0; // a smooth wheel's turn not yet made a zoom step
};

} // namespace zendrel
