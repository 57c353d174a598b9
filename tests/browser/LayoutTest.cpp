/*
 * Checks the arithmetic that places a browser window's controls, measured in twips. Most tests
 * start from BrowserLayout::opening(), hand layOut an outer width and height, and compare the
 * placements and the bar top that it writes through its reference arguments. Because layOut
 * updates the layout in place, a step whose result can't be used leaves the earlier value
 * standing, and later steps build on that value. outerSize turns a client area into the size
 * layOut takes; the last tests cover caption mnemonics and pixel rounding.
 */
#include "Layout.h"
#include "Mnemonic.h"
#include "Twips.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// A layout whose every place differs from every result, to show what a skipped step keeps.
BrowserLayout earlier() {
    BrowserLayout c = BrowserLayout::opening();
    // Only sizes are nudged, since the skipped steps tested below are the ones that keep a width
    // or height. With the opening sizes unchanged, a kept value could be mistaken for a freshly
    // computed one.
    for (const ControlSlot& slot : controlSlots) {
        (c.*slot.place).width += 1;
        (c.*slot.place).height += 1;
    }
    return c;
}

// Height runs down the window: the web view gets 7000 - 2000 = 5000, the status label starts at
// 720 + 5000 + 50 = 5770, and the bar at 5770 + 375 + 10 = 6155. Across, each button is based on
// 9000 / 4 = 2250 with gaps of 10, the last one 150 narrower. The address box takes what the label
// leaves of the web view: 8900 - 615 - 120 = 8165.
TEST(Layout, WorkedExample) {
    BrowserLayout c = BrowserLayout::opening();
    std::int32_t barTop = 0;
    layOut(9000, 7000, c, barTop);
    EXPECT_EQ(c.cmdBack, (Placement{0, 0, 2250, 300}));
    EXPECT_EQ(c.cmdFoward, (Placement{2260, 0, 2250, 300}));
    EXPECT_EQ(c.cmdStop, (Placement{4520, 0, 2250, 300}));
    EXPECT_EQ(c.cmdRefresh, (Placement{6780, 0, 2100, 300}));
    EXPECT_EQ(c.Label1, (Placement{50, 360, 615, 255}));
    EXPECT_EQ(c.wb, (Placement{0, 720, 8900, 5000}));
    EXPECT_EQ(c.lblStat, (Placement{50, 5770, 7935, 375}));
    EXPECT_EQ(c.cmbAd, (Placement{720, 360, 8165, 315}));
    EXPECT_EQ(barTop, 6155);
}

// 8250 / 4 = 2062.5 goes down to 2062 and 8310 / 4 = 2077.5 goes up to 2078, each to its even
// neighbour; rounding halves up would give 2063 for the first. 8265 / 4 = 2066.25 is no half and
// simply goes to the nearest.
TEST(Layout, ButtonWidthRoundsHalvesToEven) {
    struct Row {
        float width;
        float w;
    } rows[] = {{8250, 2062}, {8310, 2078}, {8265, 2066}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        BrowserLayout c = BrowserLayout::opening();
        std::int32_t barTop = 0;
        layOut(row.width, 7000, c, barTop);
        EXPECT_EQ(c.cmdBack.width, row.w);
        // Left edges are built from the rounded width, not the raw quarter, so the gaps stay
        // exactly 10: at 8250 the refresh button starts at 3 * 2062 + 30 = 6216.
        EXPECT_EQ(c.cmdFoward.left, row.w + 10);
        EXPECT_EQ(c.cmdStop.left, 2 * row.w + 20);
        EXPECT_EQ(c.cmdRefresh.left, 3 * row.w + 30);
        EXPECT_EQ(c.cmdRefresh.width, row.w - 150);
    }
}

// Windows wider or taller than 32767 twips (2185 pixels) lay out by the same rules.
TEST(Layout, WideAndTallWindowsKeepTheirToolbarAndBar) {
    struct Row {
        const char* name;
        float width, height;
        float w;                // the button width
        std::int32_t intBarTop; // the progress bar's top edge
    } rows[] = {
        {"32767.5 wide, its quarter rounded from 32768", 32767.5f, 7000, 8192, 6155},
        {"2600 x 700 pixels", 39000, 10500, 9750, 9655},
        {"a bar below 32767", 12000, 34500, 3000, 33655},
        {"a bar top of 32767.5 goes to the even 32768", 12000, 33612.5f, 3000, 32768},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BrowserLayout c = BrowserLayout::opening();
        std::int32_t barTop = 0;
        layOut(row.width, row.height, c, barTop);
        EXPECT_EQ(c.cmdBack, (Placement{0, 0, row.w, 300}));
        EXPECT_EQ(c.cmdFoward, (Placement{row.w + 10, 0, row.w, 300}));
        EXPECT_EQ(c.cmdStop, (Placement{2 * row.w + 20, 0, row.w, 300}));
        EXPECT_EQ(c.cmdRefresh, (Placement{3 * row.w + 30, 0, row.w - 150, 300}));
        // The web view's size is not rounded: a height of 33612.5 leaves it 31612.5. The fraction
        // lasts until the bar top, 31612.5 + 720 + 50 + 375 + 10 = 32767.5, becomes a whole
        // number. Halves of this size are exact in a float, so comparing for equality works.
        EXPECT_EQ(c.wb, (Placement{0, 720, row.width - 100, row.height - 2000}));
        EXPECT_EQ(c.cmbAd.width, row.width - 100 - 615 - 120);
        EXPECT_EQ(barTop, row.intBarTop);
    }
}

// The second call starts from the first one's output, so a step that added to a placement instead
// of replacing it would drift here.
TEST(Layout, SameSizeTwiceMovesNothing) {
    BrowserLayout c = BrowserLayout::opening();
    std::int32_t barTop = 0;
    layOut(8321, 6613, c, barTop);
    const BrowserLayout first = c;
    const std::int32_t firstBar = barTop;
    layOut(8321, 6613, c, barTop);
    EXPECT_EQ(c, first);
    EXPECT_EQ(barTop, firstBar);
}

// A negative size, a NaN or a number outside the 32-bit range cancels just the assignment that
// needed it, and the steps after it still run. Zero is accepted as a size.
TEST(Layout, FailedStepsKeepTheirTargets) {
    const BrowserLayout before = earlier();
    const std::int32_t barBefore = 1234;
    struct Row {
        const char* name;
        float width, height;
        void (*check)(const BrowserLayout& before, const BrowserLayout& after, std::int32_t bar);
    } rows[] = {
        {"2^31 wide: w stays 0", 2147483648.0f, 7000,
         [](const BrowserLayout& b, const BrowserLayout& a, std::int32_t bar) {
             // 2^31 is one past the largest 32-bit integer, while its quarter, 536870912, would
             // fit: the limit applies to the width before it is divided. The button width falls
             // back to 0, not to the earlier layout's, so the left edges shrink to the bare gaps
             // and refresh, at 0 - 150, is skipped.
             EXPECT_EQ(a.cmdBack.width, 0);
             EXPECT_EQ(a.cmdFoward.left, 10);
             EXPECT_EQ(a.cmdFoward.width, 0);
             EXPECT_EQ(a.cmdStop.left, 20);
             EXPECT_EQ(a.cmdStop.width, 0);
             EXPECT_EQ(a.cmdRefresh.left, 30);
             EXPECT_EQ(a.cmdRefresh.width, b.cmdRefresh.width);
             EXPECT_EQ(a.wb.width, 2147483648.0f - 100.0f); // the later steps run
             EXPECT_EQ(bar, 720 + 5000 + 50 + b.lblStat.height + 10);
         }},
        {"under 2000 high: web view keeps its height", 9000, 1999,
         [](const BrowserLayout& b, const BrowserLayout& a, std::int32_t bar) {
             EXPECT_EQ(a.wb.height, b.wb.height);
             // The label is placed under the height the web view kept, not under the rejected -1,
             // so the two still meet correctly.
             EXPECT_EQ(a.lblStat.top, b.wb.height + 720 + 50);
             EXPECT_EQ(bar, static_cast<std::int32_t>(a.lblStat.top + a.lblStat.height + 10));
         }},
        {"under 598 wide: refresh keeps its width", 597, 7000,
         [](const BrowserLayout& b, const BrowserLayout& a, std::int32_t) {
             // 597 / 4 = 149.25 gives 149, and 149 - 150 = -1 is refused. One twip more gives
             // 149.5, which rounds to the even 150 and leaves exactly 0, as the next row shows.
             EXPECT_EQ(a.cmdBack.width, 149);
             EXPECT_EQ(a.cmdRefresh.width, b.cmdRefresh.width);
         }},
        {"598 wide: refresh gets 0", 598, 7000,
         [](const BrowserLayout&, const BrowserLayout& a, std::int32_t) {
             EXPECT_EQ(a.cmdRefresh.width, 0);
         }},
        {"web view narrower than label + 120: address box keeps its width", 700, 7000,
         [](const BrowserLayout& b, const BrowserLayout& a, std::int32_t) {
             EXPECT_EQ(a.wb.width, 600);
             EXPECT_EQ(a.cmbAd.width, b.cmbAd.width);
         }},
        {"a size that is no number moves nothing that would take it", std::nanf(""), std::nanf(""),
         [](const BrowserLayout& b, const BrowserLayout& a, std::int32_t bar) {
             EXPECT_EQ(a.wb.width, b.wb.width);
             EXPECT_EQ(a.wb.height, b.wb.height);
             // The address box is worked out from the web view's kept width, not from the NaN, so
             // it does get a new value here.
             EXPECT_EQ(a.cmbAd.width, b.wb.width - b.Label1.width - 120);
             EXPECT_EQ(a.cmdBack.width, 0);
             EXPECT_EQ(bar,
                       static_cast<std::int32_t>(b.wb.height + 720 + 50 + b.lblStat.height + 10));
         }},
        {"bar top out of range keeps the earlier value", 9000, 3e9f,
         [](const BrowserLayout&, const BrowserLayout& a, std::int32_t bar) {
             // Floats near 3e9 are 256 apart, so each addition rounds; the expected value repeats
             // the additions in the same order to round alike. The result is far above 2147483647,
             // which is why the bar top can't be stored.
             EXPECT_EQ(a.lblStat.top, (3e9f - 2000.0f) + 720.0f + 50.0f);
             EXPECT_EQ(bar, 1234);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        BrowserLayout after = before;
        std::int32_t bar = barBefore;
        layOut(row.width, row.height, after, bar);
        row.check(before, after, bar);
        // Never changed by the layout.
        EXPECT_EQ(after.cmdBack.left, 0);
        EXPECT_EQ(after.wb.left, 0);
        EXPECT_EQ(after.wb.top, 720);
        EXPECT_EQ(after.cmbAd.left, 720);
        EXPECT_EQ(after.Label1.width, before.Label1.width);
    }
}

// What stands around the client area counts at most 10 twips across and 530 down: the
// margins that the controls' first places leave in a window of the opening size.
TEST(Layout, OuterSizeCountsWhatStandsAroundUpToTheAllowance) {
    struct Row {
        const char* name;
        float aroundWidth, aroundHeight;
        OuterSize outer;
    } rows[] = {
        {"a bare X server's menu bar (26 px)", 0, 390, {8145, 6675}},
        {"exactly the allowance", 10, 530, {8155, 6815}},
        {"a title bar drawn by the window and the menu bar (37 + 26 px)", 0, 945, {8145, 6815}},
        {"a window manager's frame and title bar", 120, 1140, {8155, 6815}},
        {"a large font's menu bar (39 px)", 0, 585, {8145, 6815}},
        {"nothing around (a full-screen window without its menu bar)", 0, 0, {8145, 6285}},
        {"a size below nothing counts nothing", -30, -45, {8145, 6285}},
        {"a size that is no number counts nothing", std::nanf(""), std::nanf(""), {8145, 6285}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each direction is capped on its own: 390 down counts in full, 6285 + 390 = 6675, while
        // 945 counts as 530 and gives 6815.
        EXPECT_EQ(outerSize(8145, 6285, row.aroundWidth, row.aroundHeight), row.outer);
    }
    // At the full allowance the opening window gives the web view its first size.
    BrowserLayout c = BrowserLayout::opening();
    std::int32_t barTop = 0;
    const OuterSize outer = outerSize(openingClientWidth, openingClientHeight, 10, 530);
    layOut(outer.width, outer.height, c, barTop);
    EXPECT_EQ(c.wb, BrowserLayout::opening().wb);
}

// Whatever stands around it, at the opening size and larger the controls lie inside the
// client area: the status line and the bar's whole strip above its bottom, the toolbar, the
// web view and the address box within its width.
TEST(Layout, EverythingStaysInsideTheClientArea) {
    const float clients[][2] = {{8145, 6285}, {8146, 6286}, {10500, 9000}, {19200, 15480}};
    // The values straddle both caps, 10 across and 530 down, and run far past them.
    const float arounds[] = {0, 10, 390, 529, 530, 531, 945, 2000, 100000};
    for (const auto& [clientWidth, clientHeight] : clients)
        for (float around : arounds) {
            SCOPED_TRACE(std::to_string(clientWidth) + " x " + std::to_string(clientHeight) + ", " +
                         std::to_string(around) + " around");
            BrowserLayout c = BrowserLayout::opening();
            std::int32_t barTop = 0;
            const OuterSize outer = outerSize(clientWidth, clientHeight, around, around);
            layOut(outer.width, outer.height, c, barTop);
            const int rows = toPixels(clientHeight), columns = toPixels(clientWidth);
            EXPECT_LE(c.lblStat.top + c.lblStat.height, static_cast<float>(barTop));
            // This is the index of a pixel row, counted from 0, so it must be strictly less than
            // the number of rows. The checks across compare right edges, which may equal the
            // column count.
            EXPECT_LT((barTop + 50) / 15, rows) << "the bar's last row";
            EXPECT_LE(toPixels(c.cmdRefresh.left + c.cmdRefresh.width), columns);
            EXPECT_LE(toPixels(c.wb.left + c.wb.width), columns);
            EXPECT_LE(toPixels(c.cmbAd.left + c.cmbAd.width), columns);
            EXPECT_LE(toPixels(c.lblStat.left + c.lblStat.width), columns);
        }
}

// A single ampersand marks the access key and becomes an underscore, a doubled one stands for a
// literal ampersand, and a literal underscore is doubled so that it isn't taken for a mark.
TEST(Caption, AmpersandsBecomeMnemonics) {
    struct Row {
        const char* caption;
        const char* expected;
    } rows[] = {{"&Back", "_Back"},
                {"Fo&ward", "Fo_ward"},
                {"E&xit", "E_xit"},
                {"Don't Show Pictures", "Don't Show Pictures"},
                {"Tom && Jerry", "Tom & Jerry"},
                {"snake_case", "snake__case"}};
    for (const Row& row : rows)
        EXPECT_EQ(mnemonic(row.caption), row.expected) << row.caption;
}

// A pixel is 15 twips and toPixels rounds to the nearest: 7 / 15 is under a half and gives 0, 8 /
// 15 is over and gives 1.
TEST(Caption, TwipsToPixels) {
    EXPECT_EQ(toPixels(8145), 543);
    EXPECT_EQ(toPixels(6285), 419);
    EXPECT_EQ(toPixels(7), 0);
    EXPECT_EQ(toPixels(8), 1);
    EXPECT_EQ(toTwips(543), 8145);
}

} // namespace
} // namespace zendrel
