// What the user sees of the window on every desktop: X11 with or without a window manager,
// Wayland with the title bar the window draws itself, a light or a dark theme, any text size.
// The suite runs this table on its X11 display; ctest runs it again on Wayland, in a dark
// theme and with large text (tests/CMakeLists.txt).
#include "BrowserFixture.h"
#include "ProgressBar.h"
#include "Twips.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace zendrel {
namespace {

using test::Snapshot;
using test::waitUntil;
using EveryDesktopTest = test::BrowserFixture;

// A window can be maximised where something manages the windows: any Wayland compositor, an
// X11 window manager. A bare X server has nothing that would do it.
bool canMaximise(Gtk::Window& window) {
#ifdef GDK_WINDOWING_X11
    GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window.gobj()));
    if (GDK_IS_X11_SCREEN(screen))
        return gdk_x11_screen_supports_net_wm_hint(
            screen, gdk_atom_intern_static_string("_NET_WM_STATE_MAXIMIZED_VERT"));
#endif
    return true;
}

// How light a colour looks, from 0 (black) to 1 (white): its relative luminance.
double lightness(Colour c) {
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red) + 0.7152 * linear(c.green) + 0.0722 * linear(c.blue);
}

// How two colours stand apart, from 1 (the same) to 21 (black on white). A mark the user must
// see wants 3 or more.
double contrast(Colour a, Colour b) {
    const double la = lightness(a), lb = lightness(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string describe(Colour c) {
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " +
           std::to_string(c.blue) + ")";
}

// Where a control stands in the client area, in pixels.
Gdk::Rectangle placeOf(frmBrowser& w, Gtk::Widget& control) {
    int x = -1, y = -1;
    control.translate_coordinates(w.surface(), 0, 0, x, y);
    return {x, y, control.get_allocated_width(), control.get_allocated_height()};
}

// Waits until the client area has been painted again, with what was drawn on it so far.
void waitForPaint(frmBrowser& w) {
    bool painted = false;
    sigc::connection seen = w.surface().signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            painted = true;
            return false;
        },
        true);
    w.surface().queue_draw();
    EXPECT_TRUE(waitUntil([&] { return painted; }));
    seen.disconnect();
}

// The bar's strip, in pixel rows of the client area: its top edge to its bottom edge.
struct Strip {
    int top, bottom;
};
Strip barStrip(const frmBrowser& w) {
    return {w.state.intBarTop / 15, (w.state.intBarTop + progressBar::height) / 15};
}

// At the opening size, larger, and maximised: every control stands whole inside the client
// area, the address box above the web view, and the status line and the bar's whole strip
// inside the window, where the bar can be seen; the controls still fill the window.
TEST_F(EveryDesktopTest, ControlsStandWholeInsideTheWindow) {
    frmBrowser& w = *first;
    struct Row {
        const char* name;
        void (*change)(frmBrowser&);
        bool maximises = false;
    } rows[] = {
        {"at the opening size", nullptr},
        {"700 x 560", [](frmBrowser& window) { window.resize(700, 560); }},
        {"900 x 700", [](frmBrowser& window) { window.resize(900, 700); }},
        {"maximised", [](frmBrowser& window) { window.maximize(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.change) {
            if (row.maximises && !canMaximise(w)) continue;
            const int barBefore = w.state.intBarTop;
            row.change(w);
            // Laid out again for the new size, and the controls moved where it put them.
            ASSERT_TRUE(waitUntil([&] {
                return w.state.intBarTop != barBefore &&
                       placeOf(w, w.lblStat).get_y() == toPixels(w.layout().lblStat.top) &&
                       w.wb.widget().get_allocated_width() == toPixels(w.layout().wb.width);
            }));
        }
        ClientArea& area = w.surface();
        const int width = area.get_allocated_width(), height = area.get_allocated_height();
        for (const ControlSlot& slot : controlSlots) {
            Gtk::Widget& control = w.control(slot.control);
            SCOPED_TRACE(control.get_name());
            const Gdk::Rectangle place = placeOf(w, control);
            EXPECT_GE(place.get_x(), 0);
            EXPECT_GE(place.get_y(), 0);
            EXPECT_LE(place.get_x() + place.get_width(), width);
            EXPECT_LE(place.get_y() + place.get_height(), height);
        }
        const Gdk::Rectangle box = placeOf(w, w.cmbAd);
        EXPECT_LE(box.get_y() + box.get_height(), placeOf(w, w.wb.widget()).get_y())
            << "the address box's frame shows whole above the web view";
        const Gdk::Rectangle status = placeOf(w, w.lblStat);
        const Strip strip = barStrip(w);
        EXPECT_LE(status.get_y() + status.get_height(), strip.top);
        ASSERT_LT(strip.bottom, height) << "the bar's strip ends inside the window";

        // The bar drawn whole: its frame's bottom edge shows on the window's last rows.
        w.surface().Cls();
        w.wb.ProgressChange(3000, WebBrowser::progressMax);
        waitForPaint(w);
        const Snapshot shot(w);
        EXPECT_EQ(shot.at(150, strip.bottom), shot.at(150, strip.top));
        EXPECT_NE(shot.at(150, strip.bottom), shot.at(250, strip.bottom));
        w.surface().Cls();

        // Counted for the window as seen, not for a smaller one: the web view takes the width
        // less its margin, and the bar stands near the window's bottom.
        EXPECT_GE(w.wb.widget().get_allocated_width(), width - 7);
        EXPECT_GE(strip.bottom, height - 54);
    }
}

// Fill and frame stand out from the window's background: the nearly black bar on a light
// background, and where the theme's background is dark, the theme's text colour.
TEST_F(EveryDesktopTest, TheBarStandsOutFromTheWindow) {
    frmBrowser& w = *first;
    w.surface().Cls();
    w.wb.ProgressChange(1500, WebBrowser::progressMax);
    waitForPaint(w);
    const Snapshot shot(w);
    const int middle = (w.state.intBarTop + 25) / 15;
    const Colour background = shot.at(250, middle);
    const Colour fill = shot.at(60, middle);
    const Colour frame = shot.at(3000 / 15, middle);
    SCOPED_TRACE("background " + describe(background) + ", fill " + describe(fill) + ", frame " +
                 describe(frame));
    // In an inactive window (on Wayland the tests' windows have no keyboard) the theme dims
    // its text colour, and the bar with it, as it dims the captions.
    EXPECT_GE(contrast(fill, background), 3.0);
    EXPECT_GE(contrast(frame, background), 3.0);
    if (!isDark(background)) {
        EXPECT_EQ(fill, progressBar::fill);
        EXPECT_EQ(frame, progressBar::frame);
    }
    // Past the fill, inside the frame: the background.
    EXPECT_EQ(shot.at(150, middle), background);
}

} // namespace
} // namespace zendrel
