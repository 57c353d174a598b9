#pragma once

#include <string>

#include <gtkmm/checkmenuitem.h>

namespace zendrel {

// A menu item with a check mark that changes only when the program sets it: a click raises
// signal_click with the mark as it was, and the handler decides which way to flip.
class MenuCheckItem : public Gtk::CheckMenuItem {
  public:
    bool Checked() const { return get_active(); }
    void setChecked(bool checked);
    sigc::signal<void()>& signal_click() { return click_; }

  protected:
    void on_activate() override;

  private:
    bool setting_ = false;
    sigc::signal<void()> click_;
};

} // namespace zendrel
