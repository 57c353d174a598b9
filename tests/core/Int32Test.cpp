/*
 * Exercises conversion and addition at the edges of the 32-bit range, and shows that a Failure
 * thrown inside attempt does not stop the caller. Rows with an expected value are compared, and
 * rows without one must throw with the Overflow number.
 */
#include "Int32.h"
#include "Failure.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// A double holds these halves exactly, so the ties are real: 2147483647.5 goes to the even
// 2147483648 and overflows, while -2147483648.5 goes to the even -2147483648 and fits.
TEST(Int32, RoundsToNearestWithHalvesToEven) {
    struct Row {
        const char* name;
        double value;
        // The lowest value is written as -2147483647 - 1 because the literal 2147483648 does not
        // fit a 32-bit int before the minus applies.
        std::optional<std::int32_t> expected; // none: Overflow
    } rows[] = {
        {"quarter of 8250", 2062.5, 2062},
        {"quarter of 8310", 2077.5, 2078},
        {"quarter of 8265", 2066.25, 2066},
        {"negative half", -2.5, -2},
        {"past the 16-bit bound", 32767.5, 32768},
        {"a 2600-pixel window", 39000.0, 39000},
        {"upper bound", 2147483647.0, 2147483647},
        {"just under the bound", 2147483647.49, 2147483647},
        {"half above bound", 2147483647.5, {}},
        {"lower bound", -2147483648.0, -2147483647 - 1},
        {"half below bound", -2147483648.5, -2147483647 - 1},
        {"below bound", -2147483648.51, {}},
        {"not a number", std::nan(""), {}},
        {"infinity", HUGE_VAL, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.expected) {
            EXPECT_EQ(toInt32(row.value), *row.expected);
        } else {
            try {
                toInt32(row.value);
                ADD_FAILURE() << "no overflow";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), failures::Overflow);
            }
        }
    }
}

TEST(Int32, AdditionOverflowsOutsideTheRange) {
    EXPECT_EQ(add32(32718, 50), 32768);
    EXPECT_EQ(add32(2147483597, 50), 2147483647);
    EXPECT_THROW(add32(2147483598, 50), Failure);
    EXPECT_EQ(add32(-150, 0), -150);
    EXPECT_THROW(add32(-2147483647 - 1, -1), Failure);
}

TEST(Attempt, SkipsAFailedStepAndGoesOn) {
    int reached = 0;
    attempt([&] {
        throw Failure(1, "x");
        // Skipped by the throw; if it ran, reached would end at 2.
        ++reached;
    });
    attempt([&] { ++reached; });
    EXPECT_EQ(reached, 1);
}

} // namespace
} // namespace zendrel
