#include "ClientArea.h"

#include "Twips.h"

#include <algorithm>
#include <cmath>

namespace zendrel {

ClientArea::ClientArea(int naturalWidth, int naturalHeight)
    : naturalWidth_(naturalWidth), naturalHeight_(naturalHeight) {
    put(bar_, 0, 0);
    bar_.set_no_show_all(true);
}

void ClientArea::Line(float x1, float y1, float x2, float y2, Colour colour, bool filled) {
    drawing_.Line({x1, y1, x2, y2, colour, filled});
    queue_draw();
    followForScreenReaders();
}

void ClientArea::Cls() {
    if (drawing_.boxes().empty()) return;
    drawing_.Cls();
    queue_draw();
    followForScreenReaders();
}

// The bar's accessible stands where the bar is drawn, so that a screen reader's pointer finds it.
void ClientArea::followForScreenReaders() {
    const auto shown = progressBar::shown(drawing_.boxes());
    if (shown) {
        const int x = toPixels(shown->left), y = toPixels(shown->top);
        const int width = std::max(1, toPixels(shown->right) - x + 1);
        const int height = std::max(1, toPixels(shown->bottom) - y + 1);
        if (child_property_x(bar_).get_value() != x || child_property_y(bar_).get_value() != y)
            move(bar_, x, y);
        int oldWidth = 0, oldHeight = 0;
        bar_.get_size_request(oldWidth, oldHeight);
        if (oldWidth != width || oldHeight != height) bar_.set_size_request(width, height);
    }
    bar_.follow(shown);
}

void ClientArea::get_preferred_width_vfunc(int& minimum, int& natural) const {
    minimum = 0;
    natural = naturalWidth_;
}

void ClientArea::get_preferred_height_vfunc(int& minimum, int& natural) const {
    minimum = 0;
    natural = naturalHeight_;
}

namespace {

Colour colourOf(const GdkRGBA& rgba) {
    const auto channel = [](double value) {
        return static_cast<int>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
    };
    return {channel(rgba.red), channel(rgba.green), channel(rgba.blue)};
}

} // namespace

// What stands behind the drawing is the window's own background (the client area paints
// none), and the text on it is in the client area's colour.
bool ClientArea::on_draw(const Cairo::RefPtr<Cairo::Context>& cr) {
    Colour background{255, 255, 255};
    if (Gtk::Widget* window = get_toplevel()) {
        GtkStyleContext* style = window->get_style_context()->gobj();
        GdkRGBA* rgba = nullptr;
        gtk_style_context_get(style, gtk_style_context_get_state(style),
                              GTK_STYLE_PROPERTY_BACKGROUND_COLOR, &rgba, nullptr);
        if (rgba) {
            // A see-through background tells nothing of what shows behind it.
            if (rgba->alpha > 0.5) background = colourOf(*rgba);
            gdk_rgba_free(rgba);
        }
    }
    const Gdk::RGBA text = get_style_context()->get_color(get_state_flags());
    drawing_.paint(cr, background, colourOf(*text.gobj()));
    return Gtk::Fixed::on_draw(cr);
}

} // namespace zendrel
