#include "PageRules.h"

#include <array>

namespace zendrel {
namespace {

// The steps of the usual desktop browsers: close together near 100 %, further apart beyond.
constexpr std::array<double, 13> zoomSteps = {zoomSmallest, 0.5, 0.67, 0.8, 0.9, zoomNormal, 1.1,
                                              1.25,         1.5, 1.75, 2.0, 2.5, zoomLargest};
// A level read back from the engine may differ from the step that was set in its last digits.
constexpr double nearlyEqual = 0.005;

} // namespace

double zoomedIn(double level) {
    for (double step : zoomSteps)
        if (step > level + nearlyEqual) return step;
    return zoomLargest;
}

double zoomedOut(double level) {
    for (auto step = zoomSteps.rbegin(); step != zoomSteps.rend(); ++step)
        if (*step < level - nearlyEqual) return *step;
    return zoomSmallest;
}

std::string matchCountText(unsigned count, unsigned mostCounted) {
    if (count == 0) return "No matches";
    if (count == 1) return "1 match";
    if (count > mostCounted) return "More than " + std::to_string(mostCounted) + " matches";
    return std::to_string(count) + " matches";
}

} // namespace zendrel
