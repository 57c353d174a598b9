#include "Int16.h"

#include "Failure.h"

#include <cmath>

namespace zendrel {

std::int16_t toInt16(double value) {
    // nearbyint follows the default rounding mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -32768.0 && rounded <= 32767.0)) throw Failure(failures::Overflow, "Overflow");
    return static_cast<std::int16_t>(rounded);
}

std::int16_t add16(std::int16_t a, std::int16_t b) {
    return toInt16(static_cast<double>(a) + static_cast<double>(b));
}

} // namespace zendrel
