// Reading guide: src/source is the source window, one for the whole program. frmSource
// shows a text; SourceText is its read-only text box (SourceTextCaret: its caret, selection
// and keys; SourceTextAccessible: what screen readers read of it); SourceLines is the text's
// display-free model, TextBoundaries the pieces screen readers ask for; TextDecode makes
// fetched bytes text.
#pragma once

#include "SourceText.h"

#include <string>

#include <gdkmm/pixbuf.h>
#include <gtkmm/fixed.h>
#include <gtkmm/window.h>
#include <sigc++/signal.h>

namespace zendrel {

class frmSource : public Gtk::Window {
  public:
    explicit frmSource(const Glib::RefPtr<Gdk::Pixbuf>& icon);

    // Replaces the whole text of the text box, unchanged.
    void SendData(const std::string& strData);

    SourceText txtSource;

    // Ctrl+Q: the user asks for every window of the program to close.
    sigc::signal<void()> QuitRequested;

  private:
    bool Form_KeyDown(const GdkEventKey& key);

    Gtk::Fixed client_;
};

} // namespace zendrel
