/*
 * Replays status texts and load events against the tracker and checks what it asks of the window:
 * a caption, a text for the address box, clearing the surface, log entries and the status text to
 * remember. An announcement puts its address in the box and holds back a log entry; the entry
 * comes out when the load commits, or is dropped when a load the page started is abandoned. The
 * remembered text decides whether an announcement is new or a repeat. The replay carries each
 * answer over into its inputs, so a later event sees what earlier ones changed.
 */
#include "StatusTracking.h"
#include "StatusReplay.h"

#include <ostream>
#include <vector>

#include <gtest/gtest.h>

namespace zendrel {

// Shows an answer in a failed assertion.
void PrintTo(const StatusUpdate& next, std::ostream* out) {
    // An absent text prints as none without quotes, to tell it from an empty one: an absent
    // address leaves the box alone, an empty address empties it.
    const auto text = [](const std::optional<std::string>& t) {
        return t ? "\"" + *t + "\"" : std::string("none");
    };
    *out << "{caption " << text(next.caption) << ", address " << text(next.address)
         << (next.clearSurface ? ", clears" : "") << ", log [";
    for (const LogEntry& entry : next.log)
        *out << " (\"" << entry.date << "\", \"" << entry.address << "\")";
    *out << " ], last status " << text(next.lastStatus) << "}";
}

namespace {

using Replay = test::StatusReplay;

const std::string pageA = "Opening page http://a.org/...";
const std::string pageB = "Opening page http://b.org/...";

// Events beside the status texts, as the window hears them.
const std::string committed = "<the load commits>";
const std::string pageGaveUp = "<a load the page started ends without committing>";
// Differs from the event above in what stays visible: the address remains in the box, yet the load
// is not logged and its announcement is forgotten.
const std::string pageFailed =
    "<a load the page started fails, and a page telling so stands at its address>";
// A load the window asked for is logged even though it never commits.
const std::string windowGaveUp = "<a load the window asked for ends without committing>";
const std::string userTypes = "<the user types in the focused box>";

// Any string that is not one of the event constants goes in as a status text. A new event
// therefore needs its own branch here, or the tracker would be shown its description as a caption.
void feed(Replay& w, const std::string& event) {
    if (event == committed)
        w.commit();
    else if (event == pageGaveUp)
        w.abandoned(AbandonedLoad::pagesOwn);
    else if (event == pageFailed)
        w.abandoned(AbandonedLoad::pagesFailureShown);
    else if (event == windowGaveUp)
        w.abandoned(AbandonedLoad::windowsOwn);
    else if (event == userTypes) {
        // Text and flag change together: the flag is what keeps announcements out of the box, and
        // the text is what the rows then expect to find there.
        w.inputs.addressText = "user's text";
        w.inputs.addressEdited = true;
    } else
        w.text(event);
}

// Gives the addresses in the order they were logged, over the whole replay; the dates are left
// out.
std::vector<std::string> loggedAddresses(const Replay& w) {
    std::vector<std::string> logged;
    for (const LogEntry& entry : w.entries)
        logged.push_back(entry.address);
    return logged;
}

// The other fields keep their defaults, so comparing with this also proves that no box text,
// clearing, log entry or remembered text was asked for.
StatusUpdate captionOnly(const std::string& caption) {
    return {.caption = caption};
}

// The end of loading sets the idle caption and clears the surface; the box, the repeat test
// and the log stay as they were.
TEST(StatusTracking, EndOfLoadingShowsReadyOrOfflineAndClears) {
    for (bool offline : {false, true}) {
        for (const char* end : {"Done", ""}) {
            SCOPED_TRACE(std::string(offline ? "offline, " : "online, ") + '"' + end + '"');
            Replay w;
            w.inputs.offline = offline;
            w.inputs.logSites = true;
            // Set beforehand so that the answer can be seen to leave it alone: the expected update
            // below carries no lastStatus.
            w.inputs.lastStatus = pageA;
            EXPECT_EQ(w.text(end), (StatusUpdate{.caption = offline ? "Working Offline" : "Ready",
                                                 .clearSurface = true}));
            // The commit would hand out an entry if the end text had been taken for an
            // announcement.
            EXPECT_TRUE(w.commit().log.empty());
        }
    }
}

// What one status text asks of a window that logs, whose box says "typed" and whose last
// handled status text is pageA.
TEST(StatusTracking, WhatOneTextAsks) {
    struct Row {
        const char* name;
        std::string text;
        // Compared as a whole, so a field left out here must be absent in the answer. A text of 15
        // characters leaves nothing after cutting 12 and 3, hence an empty address; one of 12 is
        // too short to cut, hence no address at all, and the log takes the box's present text,
        // "typed".
        StatusUpdate answer;
        std::vector<LogEntry> logged; // when the load then commits
        bool pictures = true, typing = false;
    } rows[] = {
        {"a new announcement",
         pageB,
         {.caption = pageB, .address = " http://b.org/", .lastStatus = pageB},
         {{"", " http://b.org/"}}},
        {"the same announcement again rewrites the box only",
         pageA,
         {.caption = pageA, .address = " http://a.org/"}},
        {"an announcement while the user types leaves the box",
         pageB,
         {.caption = pageB, .lastStatus = pageB},
         {{"", " http://b.org/"}},
         true,
         true},
        {"while pictures are hidden only the status line follows",
         pageB,
         captionOnly(pageB),
         {},
         false},
        {"15 characters empty the box",
         "Opening page...",
         {.caption = "Opening page...", .address = "", .lastStatus = "Opening page..."},
         {{"", ""}}},
        {"12 characters leave the box and log its text",
         "Opening page",
         {.caption = "Opening page", .lastStatus = "Opening page"},
         {{"", "typed"}}},
        {"an announcement in other letter case is no announcement", "opening page http://b.org/...",
         captionOnly("opening page http://b.org/...")},
        {"Done in other letter case is an ordinary text", "done", captionOnly("done")},
        {"Done with a further character is an ordinary text", "Done.", captionOnly("Done.")},
        {"an ordinary text", "Loading /x...", captionOnly("Loading /x...")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Replay w;
        w.inputs.logSites = true;
        // Makes pageA a repeat and pageB new. The repeat still rewrites the box, but it neither
        // asks to be remembered again nor leaves an entry for the commit.
        w.inputs.lastStatus = pageA;
        w.inputs.showPictures = row.pictures;
        // The box is withheld from the answer while the user types, but the entry still gets the
        // announced address, not the box's text.
        w.inputs.addressEdited = row.typing;
        EXPECT_EQ(w.text(row.text), row.answer);
        // Must follow the text: the entry waits in the tracker until the commit hands it out.
        EXPECT_EQ(w.commit().log, row.logged);
    }
}

TEST(StatusTracking, RepeatTest) {
    struct Row {
        const char* name;
        std::vector<std::string> texts;
        // How often the address box was written. It counts repeats too, so pageA twice gives two
        // rewrites but one logged address.
        int rewrites;
        // The repeat test looks back at the last announcement alone, so A, B, A is logged three
        // times. Done and hovered links in between do not count as announcements.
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
        Replay w;
        w.inputs.logSites = true;
        for (const std::string& text : row.texts)
            feed(w, text);
        EXPECT_EQ(w.rewrites, row.rewrites);
        std::vector<std::string> logged;
        for (const LogEntry& entry : w.entries) {
            // Dates are not switched on in this test, so the date text is empty, though its line
            // is still part of the entry.
            EXPECT_EQ(entry.date, "");
            logged.push_back(entry.address);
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
        // Fed in order to one replay, so the position of an event matters: pageB before an
        // abandoned load is undone, while pageA, already committed, stays logged.
        std::vector<std::string> events;
        std::vector<std::string> logged;
        std::string box;
        // The remembered text goes back as well when a page's load is abandoned. With pageA
        // restored, the second pageB after a failure counts as new and is logged; were pageB still
        // remembered, it would pass for a repeat.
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
        Replay w;
        w.inputs.logSites = true;
        for (const std::string& event : row.events)
            feed(w, event);
        EXPECT_EQ(loggedAddresses(w), row.logged);
        // The replay writes the tracker's answers into its inputs, so the box and the remembered
        // text are read from there.
        EXPECT_EQ(w.inputs.addressText, row.box);
        EXPECT_EQ(w.inputs.lastStatus, row.last);
    }
}

TEST(StatusTracking, AnnouncementSeenWhileLoggingWasOffIsNotLoggedOnRepeat) {
    Replay w;
    // Remembered although nothing is logged yet, which makes the same text below a repeat.
    w.text(pageA);
    w.commit();
    // Switching logging on does not reset the repeat test; it takes a different announcement,
    // pageB, to get the first entry.
    w.inputs.logSites = true;
    w.inputs.logDates = true;
    w.text(pageA);
    w.commit();
    EXPECT_TRUE(w.entries.empty());
    w.text(pageB);
    w.commit();
    ASSERT_EQ(w.entries.size(), 1u);
    EXPECT_EQ(w.entries[0], (LogEntry{w.date, " http://b.org/"}));
}

// The date text is the clock's at the announcement, not at the commit.
TEST(StatusTracking, AnEntryCarriesTheClocksDateAtItsAnnouncement) {
    Replay w;
    w.inputs.logSites = true;
    w.inputs.logDates = true;
    w.date = "at the announcement";
    w.text(pageA);
    // The clock moves on between announcement and commit, so the two moments can be told apart in
    // the entry.
    w.date = "at the commit";
    EXPECT_EQ(w.commit().log, (std::vector<LogEntry>{{"at the announcement", " http://a.org/"}}));
}

// A hovered link reaches the status line only, whatever it says.
TEST(StatusTracking, HoverTextsAreShownAndNothingMore) {
    // The first two would have further effects as status texts: an address for the box, and the
    // end of loading.
    for (const std::string& text : {pageA, std::string("Done"), std::string("http://x.org/")}) {
        SCOPED_TRACE(text);
        // Called without a tracker object, so a hovered text cannot touch a waiting entry.
        EXPECT_EQ(StatusTracker::trackHover(text), captionOnly(text));
    }
}

TEST(StatusTracking, PicturesHiddenReachOnlyTheStatusLine) {
    Replay w;
    w.inputs.showPictures = false;
    w.inputs.logSites = true;
    EXPECT_EQ(w.text(pageA), captionOnly(pageA));
    // A wholly empty update: with pictures hidden the announcement left no entry waiting.
    EXPECT_EQ(w.commit(), StatusUpdate{});
    EXPECT_EQ(w.inputs.addressText, "typed");
    // Not remembered either, so the hidden announcement does not turn a later one with the same
    // text into a repeat.
    EXPECT_TRUE(w.inputs.lastStatus.empty());
    EXPECT_TRUE(w.entries.empty());
}

} // namespace
} // namespace zendrel
