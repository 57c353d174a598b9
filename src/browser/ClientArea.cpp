#include "ClientArea.h"

#include "Caption.h"

#include <algorithm>
#include <cmath>

namespace zendrel {

ClientArea::ClientArea(int naturalWidth, int naturalHeight)
    : naturalWidth_(naturalWidth), naturalHeight_(naturalHeight) {
}

void ClientArea::Line(float x1, float y1, float x2, float y2, Colour colour, bool filled) {
    drawn_.push_back({x1, y1, x2, y2, colour, filled});
    queue_draw();
}

void ClientArea::Cls() {
    if (drawn_.empty()) return;
    drawn_.clear();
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
    for (const DrawnBox& box : drawn_) {
        // Both corners are inside the box, as with pixel-addressed drawing.
        const double left = std::floor(std::min(box.x1, box.x2) / twipsPerPixel);
        const double top = std::floor(std::min(box.y1, box.y2) / twipsPerPixel);
        const double right = std::floor(std::max(box.x1, box.x2) / twipsPerPixel);
        const double bottom = std::floor(std::max(box.y1, box.y2) / twipsPerPixel);
        cr->set_source_rgb(box.colour.red / 255.0, box.colour.green / 255.0,
                           box.colour.blue / 255.0);
        if (box.filled) {
            cr->rectangle(left, top, right - left + 1, bottom - top + 1);
            cr->fill();
        } else {
            cr->set_line_width(1.0);
            cr->rectangle(left + 0.5, top + 0.5, right - left, bottom - top);
            cr->stroke();
        }
    }
    return Gtk::Fixed::on_draw(cr);
}

} // namespace zendrel
