#pragma once

#include <cstdint>

namespace zendrel {

// Converts to a signed 16-bit integer the way the window's arithmetic does: to the nearest
// integer, halves to the even neighbour; a result outside -32768..32767 is an Overflow failure.
std::int16_t toInt16(double value);

// 16-bit signed addition; a sum outside the range is an Overflow failure.
std::int16_t add16(std::int16_t a, std::int16_t b);

} // namespace zendrel
