#include "ProgressBar.h"

#include <algorithm>

namespace zendrel::progressBar {

std::optional<Shown> shown(const std::vector<DrawnBox>& drawn) {
    if (drawn.empty()) return std::nullopt;
    Shown bar{drawn.front().x1, drawn.front().y1, drawn.front().x1, drawn.front().y1, 0};
    float filledTo = left;
    for (const DrawnBox& box : drawn) {
        bar.left = std::min({bar.left, box.x1, box.x2});
        bar.right = std::max({bar.right, box.x1, box.x2});
        bar.top = std::min({bar.top, box.y1, box.y2});
        bar.bottom = std::max({bar.bottom, box.y1, box.y2});
        // A fill from 1 to 49 lies left of the frame: nothing of the frame is filled.
        if (box.filled) filledTo = std::max({filledTo, box.x1, box.x2});
    }
    const double end = length;
    bar.percent = (std::min<double>(filledTo, end) - left) / (end - left) * 100.0;
    return bar;
}

} // namespace zendrel::progressBar
