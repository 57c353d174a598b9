#include "StatusTracking.h"
#include "FakeStatusWindow.h"

#include <vector>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

using FakeWindow = test::FakeStatusWindow;

const std::string pageA = "Opening page http://a.org/...";
const std::string pageB = "Opening page http://b.org/...";

TEST(StatusTracking, EndOfLoadingShowsReadyOrOfflineAndClears) {
    for (bool offline : {false, true}) {
        FakeWindow w;
        w.offline = offline;
        w.last = pageA;
        trackStatusText("Done", w);
        EXPECT_EQ(w.caption, offline ? "Working Offline" : "Ready");
        trackStatusText("", w);
        EXPECT_EQ(w.clears, 2);
        EXPECT_EQ(w.address, "typed");
        EXPECT_EQ(w.last, pageA);
    }
}

TEST(StatusTracking, RepeatTest) {
    struct Row {
        const char* name;
        std::vector<std::string> texts;
        int rewrites;
        std::vector<std::string> logged; // addresses
    } rows[] = {
        {"same twice", {pageA, pageA}, 2, {" http://a.org/"}},
        {"same twice with Done between", {pageA, "Done", pageA}, 2, {" http://a.org/"}},
        {"another between counts as new",
         {pageA, pageB, pageA},
         3,
         {" http://a.org/", " http://b.org/", " http://a.org/"}},
        {"other texts do not disturb",
         {pageA, "http://hovered/", "Loading /x...", pageA},
         2,
         {" http://a.org/"}},
        {"15 characters logs an empty address", {"Opening page..."}, 1, {""}},
        {"too short logs the earlier text", {"Opening page.."}, 0, {"typed"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow w;
        w.logging = true;
        for (const std::string& text : row.texts)
            trackStatusText(text, w);
        EXPECT_EQ(w.rewrites, row.rewrites);
        std::vector<std::string> logged;
        for (const auto& entry : w.entries) {
            EXPECT_EQ(entry.first, "");
            logged.push_back(entry.second);
        }
        EXPECT_EQ(logged, row.logged);
    }
}

TEST(StatusTracking, AnnouncementSeenWhileLoggingWasOffIsNotLoggedOnRepeat) {
    FakeWindow w;
    trackStatusText(pageA, w);
    w.logging = true;
    w.dates = true;
    trackStatusText(pageA, w);
    EXPECT_TRUE(w.entries.empty());
    trackStatusText(pageB, w);
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0], std::make_pair(w.date, std::string(" http://b.org/")));
}

// A hovered link reaches the status line only, whatever it says.
TEST(StatusTracking, HoverTextsAreShownAndNothingMore) {
    FakeWindow w;
    w.logging = true;
    for (const std::string& text : {pageA, std::string("Done"), std::string("http://x.org/")}) {
        SCOPED_TRACE(text);
        trackHoverText(text, w);
        EXPECT_EQ(w.caption, text);
        EXPECT_EQ(w.address, "typed");
        EXPECT_EQ(w.clears, 0);
        EXPECT_TRUE(w.last.empty());
        EXPECT_TRUE(w.entries.empty());
    }
}

TEST(StatusTracking, PicturesHiddenReachOnlyTheStatusLine) {
    FakeWindow w;
    w.pictures = false;
    w.logging = true;
    trackStatusText(pageA, w);
    EXPECT_EQ(w.caption, pageA);
    EXPECT_EQ(w.address, "typed");
    EXPECT_TRUE(w.last.empty());
    EXPECT_TRUE(w.entries.empty());
}

} // namespace
} // namespace zendrel
