// Layout arithmetic with its 32-bit conversions: any window size, twice, gives one result,
// no size the toolkit would refuse is ever set, and wherever the conversions succeed the
// toolbar stands in its row of quarters. With 8 bytes more (what stands around the client
// area), the first 8 are a client area: from the opening size up to the toolkit's largest
// window, whatever stands around it, the status line, the bar's strip, the toolbar, the web
// view and the address box lie inside it.
#include "Layout.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace {

void insideTheClientArea(float clientWidth, float clientHeight, const std::uint8_t* data) {
    constexpr float largest = 32767 * 15.0f; // the toolkit's largest window, in twips
    const auto fits = [&](float client, float opening) {
        return client >= opening && client <= largest; // false for no number
    };
    if (!fits(clientWidth, zendrel::openingClientWidth) ||
        !fits(clientHeight, zendrel::openingClientHeight))
        return;
    float aroundWidth, aroundHeight;
    std::memcpy(&aroundWidth, data, 4);
    std::memcpy(&aroundHeight, data + 4, 4);
    const zendrel::OuterSize outer =
        zendrel::outerSize(clientWidth, clientHeight, aroundWidth, aroundHeight);
    zendrel::BrowserLayout c = zendrel::BrowserLayout::opening();
    std::int32_t barTop = 0;
    zendrel::layOut(outer.width, outer.height, c, barTop);
    // In pixels, as the toolkit places them: each ends within the client area's last pixel.
    const auto pixel = [](float twips) { return std::floor(twips / 15.0f); };
    const float rows = std::floor((clientHeight + 7.5f) / 15.0f);
    const float columns = std::floor((clientWidth + 7.5f) / 15.0f);
    if (c.lblStat.top + c.lblStat.height > static_cast<float>(barTop)) std::abort();
    if (pixel(static_cast<float>(barTop + 50)) >= rows) std::abort();
    for (const zendrel::Placement* p : {&c.cmdRefresh, &c.wb, &c.cmbAd, &c.lblStat})
        if (pixel(p->left + p->width) > columns) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    float width, height;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    zendrel::BrowserLayout controls = zendrel::BrowserLayout::opening();
    std::int32_t barTop = 0;
    zendrel::layOut(width, height, controls, barTop);
    const zendrel::BrowserLayout once = controls;
    const std::int32_t barOnce = barTop;
    zendrel::layOut(width, height, controls, barTop);
    if (!(controls == once) || barTop != barOnce) std::abort();
    for (const zendrel::ControlSlot& slot : zendrel::controlSlots) {
        const zendrel::Placement& p = controls.*slot.place;
        if (p.width < 0 || p.height < 0) std::abort();
    }

    const double rounded = std::nearbyint(static_cast<double>(width));
    if (rounded >= -2147483648.0 && rounded <= 2147483647.0) {
        const double w = std::nearbyint(rounded / 4);
        if (controls.cmdFoward.left != static_cast<float>(w + 10) ||
            controls.cmdStop.left != static_cast<float>(2 * w + 20) ||
            controls.cmdRefresh.left != static_cast<float>(3 * w + 30))
            std::abort();
        if (w >= 0 && controls.cmdBack.width != static_cast<float>(w)) std::abort();
    }
    if (size >= 16) insideTheClientArea(width, height, data + 8);
    return 0;
}
