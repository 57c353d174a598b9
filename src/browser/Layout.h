#pragma once

#include <cstdint>

namespace zendrel {

// A control's placement in twips, from the top left of the window's client area.
struct Placement {
    float left = 0, top = 0, width = 0, height = 0;
    bool operator==(const Placement&) const = default;
};

// Where the browser window's controls stand. The toolkit edge copies it onto the widgets.
struct BrowserLayout {
    Placement cmdBack, cmdFoward, cmdStop, cmdRefresh, Label1, wb, lblStat, cmbAd;
    bool operator==(const BrowserLayout&) const = default;

    // Where the controls stand as the window opens, before its first layout.
    static BrowserLayout opening();
};

// The window's controls, each with its slot in BrowserLayout. They are placed in the table's
// order, take the focus in that order where they are tab stops, and the toolbar's are shown
// and hidden together.
enum class Control { cmbAd, Label1, wb, lblStat, cmdBack, cmdFoward, cmdStop, cmdRefresh };
struct ControlSlot {
    Control control;
    Placement BrowserLayout::*place;
    bool tabStop;
    bool onToolbar;
};
inline constexpr ControlSlot controlSlots[] = {
    {Control::cmbAd, &BrowserLayout::cmbAd, true, false},
    {Control::Label1, &BrowserLayout::Label1, false, false},
    {Control::wb, &BrowserLayout::wb, true, false},
    {Control::lblStat, &BrowserLayout::lblStat, false, false},
    {Control::cmdBack, &BrowserLayout::cmdBack, true, true},
    {Control::cmdFoward, &BrowserLayout::cmdFoward, true, true},
    {Control::cmdStop, &BrowserLayout::cmdStop, true, true},
    {Control::cmdRefresh, &BrowserLayout::cmdRefresh, true, true},
};

// The window's client area when it opens, in twips.
inline constexpr float openingClientWidth = 8145, openingClientHeight = 6285;

// The outer size that the layout reads (twips): the client area and what the window shows
// around it (its menu bar, title bar and frame). At the controls' first places the layout's
// margins fit a window 10 twips wider and 530 higher than its opening client area, so what
// stands around it counts at most that much: however tall a desktop's title bar or a large
// font's menu bar, the status line and the progress bar stay inside the client area, and the
// toolbar and the web view within its width, at the opening size and at every larger one.
inline constexpr float aroundAcross = 10, aroundDown = 530;
struct OuterSize {
    float width = 0, height = 0;
    bool operator==(const OuterSize&) const = default;
};
OuterSize outerSize(float clientWidth, float clientHeight, float aroundWidth, float aroundHeight);

// Lays the controls out for a window of the given outer size (twips). Each step is tried in
// turn; a step that fails (a 32-bit overflow, a negative size the toolkit would refuse) leaves
// its target as it was. intBarTop receives the progress bar's top edge.
void layOut(float windowWidth, float windowHeight, BrowserLayout& controls,
            std::int32_t& intBarTop);

} // namespace zendrel
