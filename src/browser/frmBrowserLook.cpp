// How the browser window's controls look: compact in their tight places, with captions in
// the largest font that lets each fit its box.
#include "frmBrowser.h"

#include "Twips.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtkmm/cssprovider.h>
#include <pango/pangocairo.h>

namespace zendrel {
namespace {

// Gives a control and everything inside it a style of the window's own, the parts that the
// control makes for itself included (the address box's list button and its frame).
void addStyle(GtkWidget* control, GtkStyleProvider* style) {
    gtk_style_context_add_provider(gtk_widget_get_style_context(control), style,
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    if (GTK_IS_CONTAINER(control))
        gtk_container_forall(
            GTK_CONTAINER(control),
            [](GtkWidget* child, gpointer provider) {
                addStyle(child, static_cast<GtkStyleProvider*>(provider));
            },
            style);
}
void addStyle(Gtk::Widget& control, const Glib::RefPtr<Gtk::CssProvider>& style) {
    addStyle(control.gobj(), GTK_STYLE_PROVIDER(style->gobj()));
}

// The controls stand in tight places (a 300-twip button is 20 pixels high), so they shed
// the theme's padding and minimum heights.
void makeCompact(Gtk::Widget& control) {
    static const auto css = [] {
        auto provider = Gtk::CssProvider::create();
        provider->load_from_data("button, entry, combobox button { min-height: 0; padding-top: 0;"
                                 " padding-bottom: 0; }"
                                 "button { padding-left: 4px; padding-right: 4px; }");
        return provider;
    }();
    addStyle(control, css);
}

// A caption's text and the box its control opens in.
struct Captioned {
    Gtk::Widget& control;
    Gtk::Label& caption;
    const Placement& box;
};

// Whether each caption, in the given font, fits its control's opening box together with the
// frame that the control draws around it.
bool captionsFit(const std::vector<Captioned>& captioned, const Pango::FontDescription& font) {
    for (const Captioned& c : captioned) {
        const auto style = c.control.get_style_context();
        const Gtk::Border padding = style->get_padding(Gtk::STATE_FLAG_NORMAL);
        const Gtk::Border border = style->get_border(Gtk::STATE_FLAG_NORMAL);
        const auto text = c.caption.create_pango_layout(c.caption.get_text());
        text->set_font_description(font);
        int width = 0, height = 0;
        text->get_pixel_size(width, height);
        width += padding.get_left() + padding.get_right() + border.get_left() + border.get_right();
        height += padding.get_top() + padding.get_bottom() + border.get_top() + border.get_bottom();
        if (width > toPixels(c.box.width) || height > toPixels(c.box.height)) return false;
    }
    return true;
}

// A font size in quarter pixels as CSS writes it, whatever the user's locale.
std::string cssPixels(int quarters) {
    return std::to_string(quarters / 4) + "." + std::to_string(quarters % 4 * 25) + "px";
}

} // namespace

void frmBrowser::styleControls() {
    for (const ControlSlot& slot : controlSlots)
        makeCompact(control(slot.control));
    // Slow at first (it loads the fonts): at the first show, while the first page's process starts.
    fitOnShow_ = signal_show().connect(sigc::mem_fun(*this, &frmBrowser::fitCaptions), false);
}

// The captions fit their controls' opening boxes only in a small font; the theme's font is
// usually larger, and "Address:" would run into the address box. The window's controls take
// the theme's font at the largest size, in quarter pixels, at which every caption fits.
void frmBrowser::fitCaptions() {
    fitOnShow_.disconnect();
    const BrowserLayout opening = BrowserLayout::opening();
    std::vector<Captioned> captioned{{Label1Box, Label1, opening.Label1}};
    for (const ControlSlot& slot : controlSlots) {
        auto* button = dynamic_cast<Gtk::Button*>(&control(slot.control));
        if (!slot.onToolbar || !button) continue;
        if (auto* caption = dynamic_cast<Gtk::Label*>(button->get_child()))
            captioned.push_back({*button, *caption, opening.*slot.place});
    }

    Pango::FontDescription font = Label1.get_style_context()->get_font(Gtk::STATE_FLAG_NORMAL);
    const double themeSize = font.get_size() / double(PANGO_SCALE);
    const double resolution =
        pango_cairo_context_get_resolution(Label1.get_pango_context()->gobj());
    const double themePixels = font.get_size_is_absolute()
                                   ? themeSize
                                   : themeSize * (resolution > 0 ? resolution : 96.0) / 72.0;
    constexpr int smallest = 6 * 4;
    int quarters = static_cast<int>(std::floor(themePixels * 4));
    for (; quarters > smallest; --quarters) {
        font.set_absolute_size(quarters / 4.0 * PANGO_SCALE);
        if (captionsFit(captioned, font)) break;
    }
    captionFont_->load_from_data("* { font-size: " + cssPixels(quarters) + "; }");
    for (const ControlSlot& slot : controlSlots)
        if (slot.control != Control::wb) addStyle(control(slot.control), captionFont_);
}

} // namespace zendrel
