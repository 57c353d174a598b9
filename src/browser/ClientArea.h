#pragma once

#include "Drawing.h"
#include "ProgressBarAccessible.h"

#include <vector>

#include <gtkmm/fixed.h>

namespace zendrel {

// The browser window's client area: holds the controls at fixed places and serves as the
// window's drawing surface. GTK paints only from a draw handler, so the surface keeps what
// was drawn since the last Cls and can still be seen, and paints it under the controls on
// every repaint.
class ClientArea : public Gtk::Fixed {
  public:
    ClientArea(int naturalWidth, int naturalHeight);

    void Line(float x1, float y1, float x2, float y2, Colour colour, bool filled);
    void Cls();
    const std::vector<DrawnBox>& drawn() const { return drawing_.boxes(); }

  protected:
    // The controls may stand beyond a shrunken window; they never hold the window's size up.
    void get_preferred_width_vfunc(int& minimum, int& natural) const override;
    void get_preferred_height_vfunc(int& minimum, int& natural) const override;
    bool on_draw(const Cairo::RefPtr<Cairo::Context>& cr) override;

  private:
    void followForScreenReaders();

    int naturalWidth_;
    int naturalHeight_;
    Drawing drawing_;
    ProgressBarAccessible bar_; // what screen readers read of the bar drawn
};

} // namespace zendrel
