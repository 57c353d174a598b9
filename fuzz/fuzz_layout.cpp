// Layout arithmetic with its 32-bit conversions: any window size, twice, gives one result,
// no size the toolkit would refuse is ever set, and wherever the conversions succeed the
// toolbar stands in its row of quarters.
#include "Layout.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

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
    return 0;
}
