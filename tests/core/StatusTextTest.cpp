/*
 * Pins down the texts that pass through the status line and how they are told apart: page
 * announcements, the end of loading, other loading texts and idle captions. A text is first
 * classified, and only an announcement is then cut to give its address. Texts built by
 * announcement must survive that trip unchanged, whatever the address holds. The last test limits
 * what is displayed, counting characters rather than bytes.
 */
#include "StatusText.h"
#include "Failure.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(StatusRules, Announcements) {
    struct Row {
        const char* name;
        std::string text;
        bool announcement;
        // The results fit a cut from character 13 that is 15 shorter than the text, for the 12
        // letters in front and the three dots behind. Fifteen characters leave length 0 and an
        // empty address; fourteen would need length -1, which fails.
        std::optional<std::string> address; // none: the cut fails
    } rows[] = {
        {"web page", "Opening page http://x.org/...", true, " http://x.org/"},
        {"exactly 15 characters", "Opening page...", true, ""},
        {"14 characters", "Opening page..", true, {}},
        {"12 characters", "Opening page", true, {}},
        {"other letter case", "opening page http://x.org/...", false, {}},
        {"too short", "Opening pag", false, {}},
        {"a hovered link", "http://x.org/", false, {}},
        {"local file", "Loading /tmp/default.htm...", false, {}},
        {"non-ASCII address", "Opening page http://zürich.ch/...", true, " http://zürich.ch/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isAnnouncement(row.text), row.announcement);
        // Other texts have no address to cut, so the classification has to come first.
        if (!row.announcement) continue;
        if (row.address) {
            EXPECT_EQ(announcedAddress(row.text), *row.address);
        } else {
            EXPECT_THROW(announcedAddress(row.text), Failure);
        }
    }
}

// The match is exact in case, blanks and punctuation, but an empty text also counts as the end.
TEST(StatusRules, EndOfLoading) {
    const std::pair<std::string, bool> rows[] = {
        {"Done", true},   {"", true},       {"done", false},  {"DONE", false},
        {"Done.", false}, {" Done", false}, {"Done ", false}, {"Doe", false}};
    for (const auto& [text, end] : rows)
        EXPECT_EQ(isEndOfLoading(text), end) << "'" << text << "'";
}

// What the view announces, status tracking reads back: the address with the blank before it.
TEST(StatusRules, AnnouncementsRoundTrip) {
    struct Row {
        const char* name;
        // The NUL row passes its length, 13 + 1 + 1 = 15, because a string built from the bare
        // literal would stop at the NUL and lose the b.
        std::string address;
    } rows[] = {
        {"web page", "http://x.org/"},
        {"empty", ""},
        {"blanks", "   "},
        {"non-ASCII", "http://zürich.ch/straße?q=ü"},
        {"dots inside", "http://x.org/a...b..."},
        {"announcement inside", "Opening page http://y.org/..."},
        {"quotes and line ends", "http://x.org/\"a\"\r\n"},
        {"a NUL", std::string("http://x.org/\0b", 15)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string text = announcement(row.address);
        EXPECT_EQ(text, "Opening page " + row.address + "...");
        EXPECT_TRUE(isAnnouncement(text));
        EXPECT_FALSE(isEndOfLoading(text));
        // An empty address still gives one blank: its announcement has 16 characters, one more
        // than the 15 that are cut away.
        EXPECT_EQ(announcedAddress(text), " " + row.address);
    }
}

TEST(StatusRules, OtherTextsAreNoAnnouncements) {
    struct Row {
        const char* name;
        std::string text;
        // Tells the end of loading from the other texts, none of which is an announcement.
        bool end;
    } rows[] = {
        {"the end of loading", std::string(endOfLoading), true},
        {"a local file", loadingText("/tmp/default.htm"), false},
        {"an internal page", loadingText("about:blank"), false},
        {"online", std::string(idleCaption(false)), false},
        {"offline", std::string(idleCaption(true)), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(isAnnouncement(row.text));
        EXPECT_EQ(isEndOfLoading(row.text), row.end);
    }
    EXPECT_EQ(loadingText("/tmp/a b.htm"), "Loading /tmp/a b.htm...");
    EXPECT_EQ(idleCaption(false), "Ready");
    EXPECT_EQ(idleCaption(true), "Working Offline");
}

TEST(StatusRules, TheStatusLineShowsTheFirstThousandCharacters) {
    const auto times = [](std::string_view text, std::size_t n) {
        std::string repeated;
        for (std::size_t i = 0; i < n; ++i)
            repeated += text;
        return repeated;
    };
    struct Row {
        const char* name;
        // The long address has 14 characters before its run of a's, so 986 of them fill the
        // thousand. In the mixed row 600 + 400 characters are kept, which take 1,400 bytes in
        // UTF-8.
        std::string text, shown;
    } rows[] = {
        {"short", "http://x.org/", "http://x.org/"},
        {"empty", "", ""},
        {"exactly 1,000", times("a", 1000), times("a", 1000)},
        {"1,001", times("a", 1001), times("a", 1000)},
        {"5 MB", "http://x.org/?" + times("a", 5 << 20), "http://x.org/?" + times("a", 986)},
        {"characters, not bytes", times("a", 600) + times("ä", 600),
         times("a", 600) + times("ä", 400)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(statusLineText(row.text), row.shown);
    }
}

} // namespace
} // namespace zendrel
