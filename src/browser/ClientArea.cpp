#include "ClientArea.h"

namespace zendrel {

ClientArea::ClientArea(int naturalWidth, int naturalHeight)
    : naturalWidth_(naturalWidth), naturalHeight_(naturalHeight) {
}

void ClientArea::Line(float x1, float y1, float x2, float y2, Colour colour, bool filled) {
    drawing_.Line({x1, y1, x2, y2, colour, filled});
    queue_draw();
}

void ClientArea::Cls() {
    if (drawing_.boxes().empty()) return;
    drawing_.Cls();
    queue_draw();
}

void ClientArea::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = 0;
    natural = naturalWidth_;
}

void ClientArea::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = 0;
    natural = naturalHeight_;
}

bool ClientArea::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    drawing_.paint(cr);
    return Gtk::Fixed::on_draw(cr);
}

} // namespace zendrel
