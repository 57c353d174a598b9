/*
 * Checks the zoom steps and the wording of the find count, both plain functions of their
 * arguments. Zooming moves along a fixed ladder of levels, so the tests probe values on, between
 * and beyond its steps, then walk it from end to end.
 */
#include "PageRules.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(PageRules, ZoomSteps) {
    struct Row {
        const char* name;
        double level, in, out;
    } rows[] = {
        {"from 100 %", 1.0, 1.1, 0.9},         {"near 100 % as read back", 1.0000001, 1.1, 0.9},
        {"between two steps", 1.05, 1.1, 1.0}, {"at the smallest", 0.3, 0.5, 0.3},
        {"at the largest", 3.0, 3.0, 2.5},     {"below the smallest", 0.1, 0.3, 0.3},
        {"above the largest", 5.0, 3.0, 3.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_DOUBLE_EQ(zoomedIn(row.level), row.in);
        EXPECT_DOUBLE_EQ(zoomedOut(row.level), row.out);
    }
}

TEST(PageRules, ZoomStepsStayInRangeAndReturnToNormal) {
    double level = zoomNormal;
    // Twenty steps are more than the ladder has, so the last ones must stay at the top.
    for (int i = 0; i < 20; ++i)
        level = zoomedIn(level);
    EXPECT_DOUBLE_EQ(level, zoomLargest);
    int steps = 0;
    for (; level > zoomSmallest; ++steps)
        level = zoomedOut(level);
    EXPECT_EQ(steps, 12);
    for (int i = 0; i < 5; ++i)
        level = zoomedIn(level);
    EXPECT_DOUBLE_EQ(level, zoomNormal);
}

TEST(PageRules, MatchCountText) {
    struct Row {
        unsigned count;
        const char* text;
    } rows[] = {{0, "No matches"},
                {1, "1 match"},
                {3, "3 matches"},
                {1000, "1000 matches"},
                {1001, "More than 1000 matches"},
                {4294967295u, "More than 1000 matches"}};
    for (const Row& row : rows)
        EXPECT_EQ(matchCountText(row.count, 1000), row.text) << row.count;
}

} // namespace
} // namespace zendrel
