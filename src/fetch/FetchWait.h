#pragma once

#include "LoopSource.h"

#include <functional>
#include <memory>
#include <string>

#include <glib.h>
#include <gtkmm/button.h>
#include <gtkmm/dialog.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

namespace zendrel {

// The small modal box over a window whose fetch takes a while: "Fetching <address>..." and a
// Cancel button.
class FetchBox : public Gtk::Dialog {
  public:
    // cancel is called when the user cancels: the button, Escape or the window manager's close.
    FetchBox(Gtk::Window& over, const std::string& address, std::function<void()> cancel);
    std::string text() const { return text_.get_text(); }

  private:
    Gtk::Label text_;
};

// The program waiting for one fetch of its own, from the handler that started it to the
// fetch's answer. The windows go on drawing, but none takes input; after half a second the box
// shows over the window, and its Cancel calls cancel.
class FetchWait {
  public:
    FetchWait(Gtk::Window& over, std::string address, std::function<void()> cancel);
    ~FetchWait();
    FetchWait(const FetchWait&) = delete;
    FetchWait& operator=(const FetchWait&) = delete;

    static constexpr guint boxAfterMilliseconds = 500;

  private:
    static gboolean onBoxDue(gpointer self);

    Gtk::Window& over_;
    std::string address_;
    std::function<void()> cancel_;
    // Takes the input of every window while nothing is shown. GTK owns it, as a toplevel, until
    // it is destroyed.
    GtkWidget* inputSink_;
    std::unique_ptr<FetchBox> box_;
    LoopSource boxDue_;
};

} // namespace zendrel
