#pragma once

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
    FetchBox(Gtk::Window& over, const std::string& address);
    bool cancelled() const { return cancelled_; }
    std::string text() const { return text_.get_text(); }

  private:
    Gtk::Label text_;
    bool cancelled_ = false;
};

// The program waiting for one fetch of its own, in the handler that asked for it. The windows
// go on drawing, but none takes input; after half a second the box shows over the window.
class FetchWait {
  public:
    FetchWait(Gtk::Window& over, std::string address);
    ~FetchWait();
    FetchWait(const FetchWait&) = delete;
    FetchWait& operator=(const FetchWait&) = delete;

    // One turn of waiting: what is due on screen is done. False once the user has cancelled.
    bool pump();

    static constexpr gint64 boxAfterMicroseconds = G_USEC_PER_SEC / 2;

  private:
    Gtk::Window& over_;
    std::string address_;
    gint64 started_;
    // Takes the input of every window while nothing is shown. GTK owns it, as a toplevel, until
    // it is destroyed.
    GtkWidget* inputSink_;
    std::unique_ptr<FetchBox> box_;
};

} // namespace zendrel
