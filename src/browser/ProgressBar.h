#pragma once

#include "Drawing.h"

#include <cstdint>

namespace zendrel::progressBar {

// The window's own progress bar, in twips of its client area: a frame as long as the view's
// progress runs (out of 3000), 50 twips in and 50 high, filled as far as the load has come.
inline constexpr std::int32_t length = 3000;
inline constexpr float left = 50;
inline constexpr std::int32_t height = 50;
inline constexpr Colour fill{1, 0, 0};
inline constexpr Colour frame{15, 0, 0};

} // namespace zendrel::progressBar
