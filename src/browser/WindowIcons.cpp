/*
 * Draws the two window icons with cairo at 48 by 48 pixels: a coloured disc with a white mark,
 * three lines or a "Z". Both public functions differ only in the colour and mark they pass to
 * drawIcon().
 */
#include "WindowIcons.h"

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <gdkmm/general.h>

namespace zendrel {
namespace {

Glib::RefPtr<Gdk::Pixbuf> drawIcon(double red, double green, double blue, bool lines) {
    constexpr int size = 48;
    auto surface = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, size, size);
    auto cr = Cairo::Context::create(surface);
    // Radius 22 about the centre leaves 2 pixels clear at each edge.
    cr->arc(24, 24, 22, 0, 2 * G_PI);
    cr->set_source_rgb(red, green, blue);
    cr->fill();
    cr->set_source_rgb(1, 1, 1);
    cr->set_line_width(5);
    if (lines) {
        for (double y : {15.0, 24.0, 33.0}) {
            cr->move_to(13, y);
            cr->line_to(35, y);
        }
    } else {
        // A "Z" across the disc.
        cr->move_to(14, 14);
        cr->line_to(34, 14);
        cr->line_to(14, 34);
        cr->line_to(34, 34);
    }
    cr->stroke();
    return Gdk::Pixbuf::create(surface, 0, 0, size, size);
}

} // namespace

Glib::RefPtr<Gdk::Pixbuf> browserIcon() {
    return drawIcon(0.13, 0.42, 0.75, false);
}
Glib::RefPtr<Gdk::Pixbuf> sourceIcon() {
    return drawIcon(0.25, 0.55, 0.30, true);
}

} // namespace zendrel
