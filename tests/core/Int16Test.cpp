/*
 * Exercises rounding of doubles to 16-bit values, bounded 16-bit addition, and attempt, which
 * turns a thrown Failure into a false result. In the rounding table a row without an expected
 * value takes the catch branch, where the failure number is checked too.
 */
#include "Int16.h"
#include "Failure.h"

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// The bounds follow from rounding first and checking the range second: 32767.5 goes to the even
// 32768 and overflows, while -32768.5 goes to the even -32768 and still fits.
TEST(Int16, RoundsToNearestWithHalvesToEven) {
    struct Row {
        const char* name;
        double value;
        std::optional<int> expected; // none: Overflow
    } rows[] = {
        {"quarter of 8250", 2062.5, 2062},      {"quarter of 8310", 2077.5, 2078},
        {"quarter of 8265", 2066.25, 2066},     {"negative half", -2.5, -2},
        {"upper bound", 32767.0, 32767},        {"just under the bound", 32767.49, 32767},
        {"half above bound", 32767.5, {}},      {"lower bound", -32768.0, -32768},
        {"half below bound", -32768.5, -32768}, {"below bound", -32768.51, {}},
        {"not a number", std::nan(""), {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.expected) {
            EXPECT_EQ(toInt16(row.value), *row.expected);
        } else {
            try {
                toInt16(row.value);
                // Records the missing throw without leaving the loop, so later rows still run.
                ADD_FAILURE() << "no overflow";
            } catch (const Failure& failure) {
                EXPECT_EQ(failure.number(), failures::Overflow);
            }
        }
    }
}

TEST(Int16, AdditionOverflowsOutsideTheRange) {
    EXPECT_EQ(add16(32717, 50), 32767);
    EXPECT_THROW(add16(32718, 50), Failure);
    EXPECT_EQ(add16(-150, 0), -150);
}

TEST(Attempt, SkipsAFailedStepAndGoesOn) {
    int reached = 0;
    EXPECT_FALSE(attempt([&] { throw Failure(1, "x"); }));
    EXPECT_TRUE(attempt([&] { ++reached; }));
    EXPECT_EQ(reached, 1);
}

} // namespace
} // namespace zendrel
