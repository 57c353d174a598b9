/*
 * Checks the progress bar, the toolbar switch and the offline switch of browser windows. The bar
 * tests feed progress values straight into the view and then compare either the list of drawn
 * boxes or the pixels of a snapshot. Positions in the window's state and layout are in twips, 15
 * to a pixel, while snapshots and allocations are in pixels, so the helpers convert between them.
 * Other tests set two windows side by side to show that bar, offline state and toolbar belong to
 * one window each.
 */
#include "BrowserFixture.h"
#include "Mnemonic.h"
#include "ProgressBar.h"
#include "Twips.h"

#include <algorithm>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using test::waitUntil;

using test::Snapshot;

constexpr Colour fill = progressBar::fill;
constexpr Colour frame = progressBar::frame;

class SwitchesAndProgressTest : public test::BrowserFixture {
  protected:
    // Plays the part of the engine. Values from 50 to 3000 are also the fill's right edge in
    // twips, so 1500 fills to pixel 1500 / 15 = 100.
    void progress(frmBrowser& window, std::int32_t p) {
        window.wb.ProgressChange(p, WebBrowser::progressMax);
    }
    // Turns a distance below the bar's top into a pixel row, rounding down. The bar is 50 twips
    // high, a little over three pixels, so 25 gives a row in its middle.
    int barRow(frmBrowser& window, int twipsBelowTop) {
        return (window.state.intBarTop + twipsBelowTop) / 15;
    }
    // What the bar shows: the end of its fill in pixels (-1 for none) and whether its frame stands.
    struct Bar {
        // When fillTo is -1, fillFrom is not read.
        bool frame;
        int fillFrom, fillTo;
    };
    void expectBar(frmBrowser& window, Bar bar) {
        // The window must have drawn after the last change, or the snapshot would show the state
        // before it.
        ASSERT_TRUE(test::waitForDraw(window));
        const Snapshot shot(window);
        const int middle = barRow(window, 25);
        // Pixel 200 is the frame's right edge, 3000 / 15. Here frame is the colour and bar.frame
        // the expectation.
        EXPECT_EQ(shot.at(200, middle) == frame, bar.frame) << "right edge of the frame";
        // Either colour counts on the top row, since fill and frame share that edge.
        EXPECT_EQ(shot.at(100, barRow(window, 0)) == frame ||
                      shot.at(100, barRow(window, 0)) == fill,
                  bar.frame)
            << "top edge of the frame";
        if (bar.fillTo < 0) {
            for (int x = 0; x < 200; x += 7)
                EXPECT_NE(shot.at(x, middle), fill) << "x = " << x;
            return;
        }
        EXPECT_EQ(shot.at(bar.fillFrom, middle), fill) << "fill start";
        EXPECT_EQ(shot.at(bar.fillTo, middle), fill) << "fill end";
        // The pixel right after the end is left unchecked, as the edge may fall inside it. A fill
        // up to 199 has no check behind it, because the frame stands at 200.
        if (bar.fillTo + 2 < 200) {
            EXPECT_NE(shot.at(bar.fillTo + 2, middle), fill) << "past the fill";
        }
    }
};

TEST_F(SwitchesAndProgressTest, ProgressValuesWhileOnline) {
    frmBrowser& w = *first;
    // Zero would mean that the window has not been laid out yet, and the bar would lie at the top.
    ASSERT_GT(w.state.intBarTop, 0);
    // The fill starts at 50 twips, 3.3 pixels, so its first full pixel is 4. A value of 2000 ends
    // at 133.3, and the 1000 that follows paints over part of it without erasing the rest. A value
    // of 15 lies left of the start, so the box runs backwards from 50 to 15 and covers pixels 1
    // and 2.
    struct Row {
        const char* name;
        std::vector<std::int32_t> values;
        Bar bar;
    } rows[] = {
        {"3000 fills to the frame's edge", {3000}, {true, 4, 199}},
        {"3001 draws nothing", {3001}, {false, 0, -1}},
        {"3001 leaves the bar", {1500, 3001}, {true, 4, 99}},
        {"0 clears", {1500, 0}, {false, 0, -1}},
        {"-1 clears", {1500, -1}, {false, 0, -1}},
        {"1 to 49 fill left of the frame", {15}, {true, 1, 2}},
        {"a smaller value leaves the longer fill", {2000, 1000}, {true, 4, 132}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Wipes the previous row's bar, because a value above 3000 leaves standing whatever is
        // there.
        w.surface().Cls();
        for (std::int32_t p : row.values)
            progress(w, p);
        expectBar(w, row.bar);
    }
    w.surface().Cls();
    progress(w, 3000);
    // The order matters: the frame is drawn after the fill and so stays visible on top of it.
    EXPECT_EQ(
        w.surface().drawn(),
        (std::vector<DrawnBox>{
            {50, float(w.state.intBarTop), 3000, float(w.state.intBarTop + 50), fill, true},
            {50, float(w.state.intBarTop), 3000, float(w.state.intBarTop + 50), frame, false}}));
}

// A window taller than 2185 pixels puts the bar below 32767 twips, and the bar stands there.
TEST_F(SwitchesAndProgressTest, TheBarStandsForAnyBarTopOfTheWindow) {
    frmBrowser& w = *first;
    w.resize(600, 2400);
    // Waits for both the new layout and a surface that reaches down to the bar. 2400 pixels are
    // 36000 twips, and the view takes 2000 less.
    ASSERT_TRUE(waitUntil([&] {
        return w.layout().wb.height == toTwips(2400) - 2000 &&
               w.surface().get_allocated_height() > barRow(w, 50);
    }));
    // 32717 + 50 is 32767, the largest signed 16-bit number, so the bar's bottom edge lies beyond
    // that range.
    EXPECT_GT(w.state.intBarTop, 32717);
    w.surface().Cls();
    progress(w, 1500);
    expectBar(w, {true, 4, 99});

    // Only a bottom edge past the 32-bit range fails to draw.
    w.surface().Cls();
    // The bottom edge is top + 50, here exactly 2147483647, the largest 32-bit value, so fill and
    // frame are both still drawn.
    w.state.intBarTop = 2147483647 - 50;
    progress(w, 1000);
    EXPECT_EQ(w.surface().drawn().size(), 2u);
    w.surface().Cls();
    // One twip further down the bottom edge would be 2147483648, and neither box is drawn.
    w.state.intBarTop = 2147483647 - 49;
    progress(w, 1000);
    EXPECT_TRUE(w.surface().drawn().empty());
}

// The engine announces a load's first progress before the load itself; a server that holds
// the body back sends nothing more for the bar until it lets go.
TEST_F(SwitchesAndProgressTest, TheBarStandsWhileTheServerHoldsTheBody) {
    frmBrowser& w = *first;
    test::Gate gate;
    std::string page = "<html><head><title>held</title></head><body>";
    // Pads the 44 bytes of markup with blanks to 80, the number passed to gate.answer, so that the
    // split falls just before the long text.
    page.resize(80, ' ');
    page += std::string(4000, 'x') + "</body></html>";
    server.route("/held", test::Response{.raw = gate.answer(page, 80)});
    w.surface().Cls();
    focusAddressBox(w);
    setText(w, server.url("/held"));
    test::sendKey(*w.cmbAd.get_entry(), GDK_KEY_Return);
    // The server can hold the request before the page process tells of it: the announcement
    // comes when it does, while the body is still held.
    const std::string announced = "Opening page " + server.url("/held") + "...";
    ASSERT_TRUE(waitUntil(
        [&] {
            return gate.holding() && !w.surface().drawn().empty() &&
                   w.lblStat.get_text() == announced;
        },
        10s));
    // Pixel 20 must be filled and pixel 22 must not, so the first progress reaches about a tenth
    // of the frame's 200 pixels.
    expectBar(w, {true, 4, 20});
    // The load cannot end before the gate opens, so this has to come before the wait.
    gate.open();
    ASSERT_TRUE(loaded(w, server.url("/held")));
}

TEST_F(SwitchesAndProgressTest, BeforeTheFirstLayoutTheBarLiesAtTheTop) {
    // Built directly and not through the program, with Form_Load called by hand, so that no layout
    // has set the bar's top.
    frmBrowser lone(program);
    lone.Form_Load();
    EXPECT_EQ(lone.state.intBarTop, 0);
    lone.wb.ProgressChange(1500, WebBrowser::progressMax);
    ASSERT_EQ(lone.surface().drawn().size(), 2u);
    EXPECT_EQ(lone.surface().drawn()[0], (DrawnBox{50, 0, 1500, 50, fill, true}));
}

TEST_F(SwitchesAndProgressTest, OfflineNeitherDrawsNorClears) {
    frmBrowser& w = *first;
    w.surface().Cls();
    progress(w, 1500);
    w.mnuFileOffline.activate();
    // Offline neither value may have an effect: 3000 would lengthen the fill and 0 would clear it,
    // yet the bar of 1500 stands.
    progress(w, 3000);
    progress(w, 0);
    expectBar(w, {true, 4, 99});
    // Stop clears the bar even while offline. Progress that comes after it draws nothing, as the
    // window is still offline.
    w.cmdStop.clicked();
    expectBar(w, {false, 0, -1});

    progress(w, 1500);
    EXPECT_TRUE(w.surface().drawn().empty());
}

TEST_F(SwitchesAndProgressTest, OneWindowsBarNeverTouchesAnother) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    w.surface().Cls();
    other.surface().Cls();
    progress(w, 2000);
    expectBar(other, {false, 0, -1});
    progress(other, 1000);
    // Stop in the other window clears that window's bar only; the first keeps its fill of 2000
    // twips, up to pixel 133.
    other.cmdStop.clicked();
    expectBar(w, {true, 4, 133});
}

TEST_F(SwitchesAndProgressTest, ToolbarHidesAndShowsWithoutMovingAnything) {
    frmBrowser& w = *first;
    auto places = [&] {
        std::vector<Gtk::Allocation> all;
        for (Gtk::Widget* control :
             {static_cast<Gtk::Widget*>(&w.cmbAd), static_cast<Gtk::Widget*>(&w.Label1),
              &w.wb.widget(), static_cast<Gtk::Widget*>(&w.lblStat)})
            all.push_back(control->get_allocation());
        return all;
    };
    const auto before = places();
    w.mnuViewToolbar.activate();
    EXPECT_FALSE(w.mnuViewToolbar.Checked());
    for (Gtk::Button* button : {&w.cmdBack, &w.cmdFoward, &w.cmdStop, &w.cmdRefresh})
        EXPECT_FALSE(button->get_visible());
    // Drawn again, the window has laid out its controls without the buttons.
    ASSERT_TRUE(test::waitForDraw(w));
    // Only the positions are compared, not the sizes.
    const auto hidden = places();
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(hidden[i].get_x(), before[i].get_x());
        EXPECT_EQ(hidden[i].get_y(), before[i].get_y());
    }

    // A layout while hidden places and sizes the buttons all the same: from the opening
    // width to 800 pixels, each button comes back exactly where that layout put it.
    w.resize(800, 520);
    // 800 pixels are 12000 twips, and the view is laid out 100 narrower. Waiting for 11900 makes
    // sure that the layout ran while the buttons were hidden.
    ASSERT_TRUE(waitUntil([&] { return w.layout().wb.width == toTwips(800) - 100; }));
    w.mnuViewToolbar.activate();
    EXPECT_TRUE(w.mnuViewToolbar.Checked());
    std::vector<std::pair<Gtk::Widget*, const Placement*>> buttons;
    // Collects the toolbar's buttons from the table of controls, each with a pointer into the
    // window's own layout, so the places read below are the current ones.
    for (const ControlSlot& slot : controlSlots)
        if (slot.onToolbar)
            buttons.emplace_back(&w.control(slot.control), &(w.layout().*slot.place));
    // Allocations count from the top of the window, the layout from the top of the surface, so
    // this offset is taken off before they are compared.
    const int clientTop = w.surface().get_allocation().get_y();
    const auto standsAsLaidOut = [&](Gtk::Widget& button, const Placement& place) {
        const Gtk::Allocation a = button.get_allocation();
        return a.get_x() == toPixels(place.left) && a.get_y() - clientTop == toPixels(place.top) &&
               a.get_width() == toPixels(place.width) && a.get_height() == toPixels(place.height);
    };
    EXPECT_TRUE(waitUntil([&] {
        return std::all_of(std::begin(buttons), std::end(buttons),
                           [&](const auto& b) { return standsAsLaidOut(*b.first, *b.second); });
    }));
    // Fixed numbers check the layout itself, since the loop below only compares the buttons with
    // it.
    EXPECT_EQ(w.layout().cmdBack.width, 3000);
    EXPECT_EQ(w.layout().cmdRefresh.width, 2850);
    // Repeats the comparison button by button, so that a failure names the button and the measure
    // that is off.
    for (auto [button, place] : buttons) {
        SCOPED_TRACE(static_cast<Gtk::Button*>(button)->get_label());
        EXPECT_TRUE(button->get_visible());
        const Gtk::Allocation a = button->get_allocation();
        EXPECT_EQ(a.get_x(), toPixels(place->left));
        EXPECT_EQ(a.get_width(), toPixels(place->width));
        EXPECT_EQ(a.get_height(), toPixels(place->height));
        EXPECT_EQ(a.get_y() - clientTop, toPixels(place->top));
    }
}

TEST_F(SwitchesAndProgressTest, WorkOfflineBlocksTheNetworkOfThisWindowOnly) {
    frmBrowser& w = *first;
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    server.route("/page", test::Response{
                              .body = "<img src='/image.png'><script src='/script.js'></script>"});

    w.mnuFileOffline.activate();
    EXPECT_TRUE(w.mnuFileOffline.Checked());
    EXPECT_EQ(w.lblStat.get_text(), "Working Offline");
    EXPECT_FALSE(w.state.blnOnline);
    w.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(waitUntil([&] {
        const char* title = webkit_web_view_get_title(w.wb.engineView());
        return title && std::string(title) == "Working offline" &&
               !webkit_web_view_is_loading(w.wb.engineView());
    }));
    // The notice stands under the address that was asked for, not under one of its own.
    EXPECT_EQ(test::currentUri(w.wb.engineView()), server.url("/page"));
    ASSERT_TRUE(waitUntil([&] { return w.lblStat.get_text() == "Working Offline"; }));

    // The other window is online and loads normally, images and scripts included.
    EXPECT_TRUE(other.state.blnOnline);
    EXPECT_FALSE(other.mnuFileOffline.Checked());
    other.wb.Navigate(server.url("/page"));
    ASSERT_TRUE(loaded(other, server.url("/page")));
    ASSERT_TRUE(waitUntil([&] { return server.count("/script.js") == 1; }));
    // A count of one also proves that the offline window's attempt never reached the server.
    EXPECT_EQ(server.count("/page"), 1u);
    EXPECT_EQ(other.lblStat.get_text(), "Ready");

    // Local files still load offline.
    w.wb.Navigate(folder.file("default.htm"));
    ASSERT_TRUE(waitForStart(w));

    // Back online: "Ready" at once, even while a page loads.
    server.route("/slow", test::Response{.body = "slow", .delay = 1500ms});
    w.mnuFileOffline.activate();
    w.wb.Navigate(server.url("/slow"));
    // The request has arrived but its answer takes 1500 ms, so the switches below happen in the
    // middle of the load. The load still ends normally after them.
    ASSERT_TRUE(waitUntil([&] { return server.count("/slow") == 1; }));
    w.mnuFileOffline.activate();
    EXPECT_EQ(w.lblStat.get_text(), "Working Offline");
    w.mnuFileOffline.activate();
    EXPECT_EQ(w.lblStat.get_text(), "Ready");
    EXPECT_TRUE(w.state.blnOnline);
    EXPECT_FALSE(w.mnuFileOffline.Checked());
    ASSERT_TRUE(loaded(w, server.url("/slow")));
}

TEST_F(SwitchesAndProgressTest, ANewWindowStartsOnlineWithItsToolbar) {
    frmBrowser& w = *first;
    // Both switches are moved away from their initial state first, so a new window that copied
    // them would be noticed.
    w.mnuFileOffline.activate();
    w.mnuViewToolbar.activate();
    w.mnuFileNewWindow.activate();
    frmBrowser& other = *w.state.frmNewWindow;
    ASSERT_TRUE(waitForStart(other));
    EXPECT_TRUE(other.state.blnOnline);
    EXPECT_FALSE(other.mnuFileOffline.Checked());
    EXPECT_TRUE(other.mnuViewToolbar.Checked());
    EXPECT_TRUE(other.cmdBack.get_visible());
    EXPECT_EQ(other.lblStat.get_text(), "Ready");
    EXPECT_EQ(w.lblStat.get_text(), "Working Offline");
}

} // namespace
} // namespace zendrel
