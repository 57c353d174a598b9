/*
 * Works out, in twips, where the browser window's controls stand. opening() gives the starting
 * table, outerSize() turns the client area and what surrounds it into the size that layOut()
 * expects, and layOut() rewrites the table in place. Its steps build on one another through w, x
 * and the places already stored, so their order matters.
 */
#include "Layout.h"

#include "Failure.h"
#include "Int32.h"

#include <algorithm>
#include <cmath>

namespace zendrel {
namespace {

// The toolkit refuses a negative (or no) width or height and keeps the control's old one.
void setSize(float& target, double value) {
    // NaN compares false with 0, so the sign test alone would let it through.
    if (!std::isfinite(value) || value < 0)
        throw Failure(failures::InvalidValue, "Invalid property value");
    target = static_cast<float>(value);
}

} // namespace

BrowserLayout BrowserLayout::opening() {
    BrowserLayout c;
    c.cmbAd = {720, 360, 7335, 315};
    c.Label1 = {0, 360, 615, 255};
    c.wb = {0, 720, 8055, 4815};
    c.lblStat = {0, 5640, 7935, 375};
    c.cmdBack = {0, 0, 975, 300};
    c.cmdFoward = {1200, 0, 975, 300};
    c.cmdStop = {2280, 0, 1095, 300};
    c.cmdRefresh = {3480, 0, 1095, 300};
    return c;
}

OuterSize outerSize(float clientWidth, float clientHeight, float aroundWidth, float aroundHeight) {
    const auto counted = [](float around, float most) {
        // clamp would hand a NaN back, so it is counted as 0 first.
        return std::isnan(around) ? 0.0f : std::clamp(around, 0.0f, most);
    };
    return {clientWidth + counted(aroundWidth, aroundAcross),
            clientHeight + counted(aroundHeight, aroundDown)};
}

void layOut(float windowWidth, float windowHeight, BrowserLayout& c, std::int32_t& intBarTop) {
    std::int32_t w = 0;
    std::int32_t x = 0;
    attempt([&] { w = toInt32(windowWidth); });
    // A quarter of the width for each button: 8000 gives w = 2000, lefts of 2010, 4020 and 6030,
    // and 1850 for cmdRefresh.
    attempt([&] { w = toInt32(w / 4.0); });
    attempt([&] { setSize(c.cmdBack.width, w); });
    attempt([&] { x = add32(w, 10); });
    attempt([&] { c.cmdFoward.left = static_cast<float>(x); });
    attempt([&] { setSize(c.cmdFoward.width, w); });
    attempt([&] { x = add32(add32(x, w), 10); });
    attempt([&] { c.cmdStop.left = static_cast<float>(x); });
    attempt([&] { setSize(c.cmdStop.width, w); });
    attempt([&] { x = add32(add32(x, w), 10); });
    attempt([&] { c.cmdRefresh.left = static_cast<float>(x); });
    attempt([&] { setSize(c.cmdRefresh.width, add32(w, -150)); });
    attempt([&] { c.Label1.left = c.wb.left + 50.0f; });
    attempt([&] { setSize(c.wb.width, windowWidth - 100.0f); });
    attempt([&] { setSize(c.wb.height, windowHeight - 2000.0f); });
    // Reads the stored height, so when a window under 2000 high has its new height refused, the
    // status line still stands below the view.
    attempt([&] { c.lblStat.top = c.wb.height + c.wb.top + 50.0f; });
    attempt([&] { c.lblStat.left = c.wb.left + 50.0f; });
    attempt([&] { intBarTop = toInt32(c.lblStat.top + c.lblStat.height + 10.0f); });
    attempt([&] { setSize(c.cmbAd.width, c.wb.width - c.Label1.width - 120.0f); });
}

} // namespace zendrel
