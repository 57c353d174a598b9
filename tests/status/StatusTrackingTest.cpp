#include "StatusTracking.h"
#include "FakeStatusWindow.h"

#include <vector>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

using FakeWindow = test::FakeStatusWindow;

const std::string pageA = "Opening page http://a.org/...";
const std::string pageB = "Opening page http://b.org/...";

// Events beside the status texts, as the window hears them.
const std::string committed = "<the load commits>";
const std::string pageGaveUp = "<a load the page started ends without committing>";
const std::string pageFailed =
    "<a load the page started fails, and a page telling so stands at its address>";
const std::string windowGaveUp = "<a load the window asked for ends without committing>";
const std::string userTypes = "<the user types in the focused box>";

void feed(FakeWindow& w, const std::string& event) {
    if (event == committed)
        trackCommit(w);
    else if (event == pageGaveUp)
        trackAbandonedLoad(AbandonedLoad::pagesOwn, w);
    else if (event == pageFailed)
        trackAbandonedLoad(AbandonedLoad::pagesFailureShown, w);
    else if (event == windowGaveUp)
        trackAbandonedLoad(AbandonedLoad::windowsOwn, w);
    else if (event == userTypes) {
        w.address = "user's text";
        w.edited = true;
    } else
        trackStatusText(event, w);
}

std::vector<std::string> loggedAddresses(const FakeWindow& w) {
    std::vector<std::string> logged;
    for (const auto& entry : w.entries)
        logged.push_back(entry.second);
    return logged;
}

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
        {"same twice", {pageA, pageA, committed}, 2, {" http://a.org/"}},
        {"same twice with Done between",
         {pageA, committed, "Done", pageA, committed},
         2,
         {" http://a.org/"}},
        {"another between counts as new",
         {pageA, committed, pageB, committed, pageA, committed},
         3,
         {" http://a.org/", " http://b.org/", " http://a.org/"}},
        {"other texts do not disturb",
         {pageA, "http://hovered/", "Loading /x...", pageA, committed},
         2,
         {" http://a.org/"}},
        {"15 characters logs an empty address", {"Opening page...", committed}, 1, {""}},
        {"too short logs the earlier text", {"Opening page..", committed}, 0, {"typed"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow w;
        w.logging = true;
        for (const std::string& text : row.texts)
            feed(w, text);
        EXPECT_EQ(w.rewrites, row.rewrites);
        std::vector<std::string> logged;
        for (const auto& entry : w.entries) {
            EXPECT_EQ(entry.first, "");
            logged.push_back(entry.second);
        }
        EXPECT_EQ(logged, row.logged);
    }
}

// Of the loads a page starts, only one that committed is logged, and one that never committed
// takes its address out of the box again; the window's own loads are logged as announced and
// keep their address; while the user types there, the box is theirs.
TEST(StatusTracking, LoadsThatCommitAreLoggedAndOthersLeaveNoTrace) {
    struct Row {
        const char* name;
        std::vector<std::string> events;
        std::vector<std::string> logged;
        std::string box;
        std::string last;
    } rows[] = {
        {"nothing is logged before the load commits", {pageA}, {}, " http://a.org/", pageA},
        {"a load that commits logs its entry",
         {pageA, "Done", committed},
         {" http://a.org/"},
         " http://a.org/",
         pageA},
        {"a redirect's hops are logged, in order, when the load commits",
         {pageA, pageB, committed},
         {" http://a.org/", " http://b.org/"},
         " http://b.org/",
         pageB},
        {"a page's load that never commits",
         {pageA, committed, pageB, pageGaveUp, "Done"},
         {" http://a.org/"},
         " http://a.org/",
         pageA},
        {"a page's load from a page that announced nothing",
         {committed, pageB, pageGaveUp},
         {},
         "typed",
         ""},
        {"a page's load that announced nothing leaves the box",
         {pageA, committed, "Loading /x...", pageGaveUp},
         {" http://a.org/"},
         " http://a.org/",
         pageA},
        {"the window's own load is logged and keeps its address",
         {pageA, committed, pageB, windowGaveUp},
         {" http://a.org/", " http://b.org/"},
         " http://b.org/",
         pageB},
        {"a page's load whose failure is shown keeps its address but is not logged",
         {pageA, committed, pageB, pageFailed},
         {" http://a.org/"},
         " http://b.org/",
         pageA},
        {"a load tried again after it failed is logged when it commits",
         {pageA, committed, pageB, pageFailed, pageB, committed},
         {" http://a.org/", " http://b.org/"},
         " http://b.org/",
         pageB},
        {"a load given up for another: only the one that commits is logged",
         {pageA, pageGaveUp, pageB, committed},
         {" http://b.org/"},
         " http://b.org/",
         pageB},
        {"announcements while the user types leave the box but are logged",
         {userTypes, pageA, pageB, committed},
         {" http://a.org/", " http://b.org/"},
         "user's text",
         pageB},
        {"a page's load that never commits leaves what the user types",
         {pageA, committed, pageB, userTypes, pageGaveUp},
         {" http://a.org/"},
         "user's text",
         pageA},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow w;
        w.logging = true;
        for (const std::string& event : row.events)
            feed(w, event);
        EXPECT_EQ(loggedAddresses(w), row.logged);
        EXPECT_EQ(w.address, row.box);
        EXPECT_EQ(w.last, row.last);
    }
}

TEST(StatusTracking, AnnouncementSeenWhileLoggingWasOffIsNotLoggedOnRepeat) {
    FakeWindow w;
    trackStatusText(pageA, w);
    trackCommit(w);
    w.logging = true;
    w.dates = true;
    trackStatusText(pageA, w);
    trackCommit(w);
    EXPECT_TRUE(w.entries.empty());
    trackStatusText(pageB, w);
    trackCommit(w);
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
