/*
 * Covers cutting and counting text by UTF-8 characters, and wrapping text as a quoted record.
 * Positions start at 1, and a cut that runs past the end is shortened, but a negative length
 * throws.
 */
#include "Text.h"
#include "Failure.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(Text, MidCountsCharactersFromOne) {
    struct Row {
        const char* name;
        std::string text;
        long p, n;
        std::string expected;
    } rows[] = {
        {"middle", "Opening page http://x/...", 13, 10, " http://x/"},
        {"zero length", "abc", 2, 0, ""},
        {"past the end", "abc", 2, 10, "bc"},
        {"start past the end", "abc", 9, 2, ""},
        {"multi-byte characters", "zäöü!", 2, 2, "äö"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mid(row.text, row.p, row.n), row.expected);
    }
    EXPECT_EQ(left("äbc", 2), "äb");
    // Four characters in seven bytes, since each umlaut takes two.
    EXPECT_EQ(charLength("zäöü"), 4u);
}

TEST(Text, NegativeLengthIsAnInvalidArgument) {
    try {
        // The start lies past the 12 characters, which alone would give an empty result; the
        // negative length must fail all the same.
        mid("Opening page", 13, -3);
        FAIL() << "no failure";
    } catch (const Failure& failure) {
        EXPECT_EQ(failure.number(), failures::InvalidArgument);
    }
    EXPECT_THROW(left("abc", -1), Failure);
}

TEST(Text, QuotedRecordKeepsEveryByte) {
    struct Row {
        const char* name;
        // Quotes inside are not doubled. The NUL row needs explicit lengths: 3 bytes of text plus
        // two quotes and the line end make 7.
        std::string text, expected;
    } rows[] = {
        {"empty", "", std::string("\"\"\r\n")},
        {"quotes inside stay single", "say \"hi\"", "\"say \"hi\"\"\r\n"},
        {"line ends inside stay", "a\r\nb\nc\r", "\"a\r\nb\nc\r\"\r\n"},
        {"non-ASCII", "Zürich", "\"Zürich\"\r\n"},
        {"NUL byte", std::string("a\0b", 3), std::string("\"a\0b\"\r\n", 7)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(quotedRecord(row.text), row.expected);
    }
}

} // namespace
} // namespace zendrel
