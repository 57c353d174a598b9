#pragma once

#include "ProgressBar.h"

#include <optional>

#include <gtkmm/widget.h>

namespace zendrel {

// The window's own progress bar as screen readers get it: a progress bar from 0 to 100 %,
// standing where the bar is drawn and showing while it is drawn. It draws nothing and takes
// no input: the window's surface draws the bar itself.
class ProgressBarAccessible : public Gtk::Widget {
  public:
    ProgressBarAccessible();

    // Follows what the surface shows of the bar: nothing once it is cleared.
    void follow(const std::optional<progressBar::Shown>& shown);
    double percent() const { return percent_; }

  private:
    double percent_ = 0;
};

// The name screen readers give the bar.
inline constexpr const char* progressBarName = "Loading";

} // namespace zendrel
