#pragma once

#include "Drawing.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace zendrel::progressBar {

// The window's own progress bar, in twips of its client area: a frame as long as the view's
// progress runs (out of 3000), 50 twips in and 50 high, filled as far as the load has come.
inline constexpr std::int32_t length = 3000;
inline constexpr float left = 50;
inline constexpr std::int32_t height = 50;
inline constexpr Colour fill{1, 0, 0};
inline constexpr Colour frame{15, 0, 0};

// What the surface shows of the bar, as screen readers are told it: where it stands, in twips,
// and how far its fill has come over the frame, from 0 to 100 %. Nothing while the surface is
// clear. Only the bar is ever drawn there, so every box drawn is a piece of it.
struct Shown {
    float left = 0, top = 0, right = 0, bottom = 0;
    double percent = 0;
    bool operator==(const Shown&) const = default;
};
std::optional<Shown> shown(const std::vector<DrawnBox>& drawn);

} // namespace zendrel::progressBar
