#pragma once

#include <gtkmm/label.h>

namespace zendrel {

// A label whose every change screen readers announce as it happens, politely and whole: a
// count that answers what the user typed.
class LiveLabel : public Gtk::Label {
  public:
    LiveLabel();
};

} // namespace zendrel
