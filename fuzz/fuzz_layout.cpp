// Layout arithmetic with its 16-bit conversions: any window size, twice, gives one result,
// and no size the toolkit would refuse is ever set.
#include "Layout.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    float width, height;
    std::memcpy(&width, data, 4);
    std::memcpy(&height, data + 4, 4);
    zendrel::BrowserLayout controls = zendrel::BrowserLayout::design();
    std::int16_t barTop = 0;
    zendrel::layOut(width, height, controls, barTop);
    const zendrel::BrowserLayout once = controls;
    const std::int16_t barOnce = barTop;
    zendrel::layOut(width, height, controls, barTop);
    if (!(controls == once) || barTop != barOnce) std::abort();
    for (const zendrel::Placement* p :
         {&controls.cmdBack, &controls.cmdFoward, &controls.cmdStop, &controls.cmdRefresh,
          &controls.Label1, &controls.wb, &controls.lblStat, &controls.cmbAd})
        if (p->width < 0 || p->height < 0) std::abort();
    return 0;
}
