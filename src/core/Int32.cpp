#include "Int32.h"

#include "Failure.h"

#include <cmath>

namespace zendrel {

std::int32_t toInt32(double value) {
    // nearbyint follows the default rounding mode, which is to nearest with ties to even.
    const double rounded = std::nearbyint(value);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        throw Failure(failures::Overflow, "Overflow");
    return static_cast<std::int32_t>(rounded);
}

std::int32_t add32(std::int32_t a, std::int32_t b) {
    return toInt32(static_cast<double>(a) + static_cast<double>(b));
}

} // namespace zendrel
