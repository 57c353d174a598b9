#pragma once

#include <cstdint>

namespace zendrel {

// Converts to a signed 32-bit integer the way the window's arithmetic does: to the nearest
// integer, halves to the even neighbour; a result outside the 32-bit range is an Overflow
// failure.
std::int32_t toInt32(double value);

// 32-bit signed addition; a sum outside the range is an Overflow failure.
std::int32_t add32(std::int32_t a, std::int32_t b);

} // namespace zendrel
