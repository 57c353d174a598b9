/*
 * Checks an index over a text that converts between bytes, characters, lines and screen columns.
 * Tables give the expected numbers for short texts with tabs, wide characters, combining marks,
 * raw bytes and the three kinds of line end. A further test checks the excerpt drawn for a range
 * of columns. The last one compares lookups in a long line with a plain walk through it, so the
 * walk serves as the reference.
 */
#include "SourceLines.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

struct LineWanted {
    // The first three are byte offsets: end lies before the line end and next after it. The counts
    // leave the line end out, so "a" with CR LF has begin 0, end 1, next 3, one character and one
    // column.
    std::size_t begin, end, next, chars, columns;
};

// A place on a line: the character that starts at or covers a column.
struct Place {
    std::size_t line, column, byte, startColumn;
};

TEST(SourceLines, IndexesLinesCharactersAndColumns) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<LineWanted> lines;
        std::size_t chars;
        // In the tab row, "b" is at column 8 because the tab at column 1 fills columns 1 to 7;
        // column 7 therefore leads back to byte 1 and start column 1. A column past the end gives
        // the line's end, as 9 does for "abc".
        std::vector<Place> places;
    } rows[] = {
        {"empty", "", {{0, 0, 0, 0, 0}}, 0, {{0, 5, 0, 0}}},
        {"ASCII", "abc", {{0, 3, 3, 3, 3}}, 3, {{0, 2, 2, 2}, {0, 9, 3, 3}}},
        {"tabs reach the next stop",
         "a\tb\t\tc",
         {{0, 6, 6, 6, 25}},
         6,
         {{0, 1, 1, 1}, {0, 7, 1, 1}, {0, 8, 2, 8}, {0, 9, 3, 9}, {0, 16, 4, 16}, {0, 24, 5, 24}}},
        {"wide characters take two columns",
         "東京x",
         {{0, 7, 7, 3, 5}},
         3,
         {{0, 1, 0, 0}, {0, 2, 3, 2}, {0, 4, 6, 4}}},
        {"combining marks take none", "e\u0301x", {{0, 4, 4, 3, 2}}, 3, {{0, 1, 3, 1}}},
        {"CR LF, lone LF and lone CR each end a line",
         "a\r\nb\nc\rd",
         {{0, 1, 3, 1, 1}, {3, 4, 5, 1, 1}, {5, 6, 7, 1, 1}, {7, 8, 8, 1, 1}},
         8,
         {{1, 0, 3, 0}, {3, 1, 8, 1}}},
        {"a line end last leaves an empty line",
         "ab\r\n",
         {{0, 2, 4, 2, 2}, {4, 4, 4, 0, 0}},
         4,
         {{1, 3, 4, 0}}},
        {"NUL already shown as its picture", "a\u2400b", {{0, 5, 5, 3, 3}}, 3, {{0, 2, 4, 2}}},
        {"invalid bytes already shown as U+FFFD",
         "\uFFFD\uFFFDz",
         {{0, 7, 7, 3, 3}},
         3,
         {{0, 2, 6, 2}}},
        {"raw bytes that are no UTF-8: one character each, the tail kept with its lead",
         "a\x80\xff\x80\x80z",
         {{0, 6, 6, 4, 4}},
         4,
         {{0, 1, 1, 1}, {0, 2, 2, 2}, {0, 3, 5, 3}}},
        {"control characters take a column", "\x01\x7f", {{0, 2, 2, 2, 2}}, 2, {{0, 1, 1, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const SourceLines lines(row.text);
        ASSERT_EQ(lines.lineCount(), row.lines.size());
        std::size_t widest = 0;
        for (std::size_t i = 0; i < row.lines.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i));
            const SourceLines::Line& line = lines.line(i);
            const LineWanted& wanted = row.lines[i];
            EXPECT_EQ(line.begin, wanted.begin);
            EXPECT_EQ(line.end, wanted.end);
            EXPECT_EQ(line.next, wanted.next);
            EXPECT_EQ(line.chars, wanted.chars);
            EXPECT_EQ(line.columns, wanted.columns);
            widest = std::max(widest, wanted.columns);
        }
        EXPECT_EQ(lines.charCount(), row.chars);
        EXPECT_EQ(lines.widest(), widest);
        for (const Place& place : row.places) {
            SCOPED_TRACE("column " + std::to_string(place.column));
            EXPECT_EQ(lines.walkTo(place.line, place.column),
                      std::make_pair(place.byte, place.startColumn));
            // The way back: the byte that walkTo found must give the column where its character
            // starts, not the column asked for.
            EXPECT_EQ(lines.columnOf(place.line, place.byte), place.startColumn);
        }
    }
}

TEST(SourceLines, CharacterAndByteOffsetsMeet) {
    const SourceLines lines("a\r\nzü\t東\n");
    // Where each character starts: "ü" takes bytes 4 and 5, "東" 7 to 9. The ninth entry, 11, is
    // the end of the text, which is a valid offset for a caret.
    const std::size_t bytes[] = {0, 1, 2, 3, 4, 6, 7, 10, 11};
    ASSERT_EQ(lines.charCount(), 8u);
    for (std::size_t ch = 0; ch < std::size(bytes); ++ch) {
        SCOPED_TRACE(ch);
        EXPECT_EQ(lines.byteOfChar(ch), bytes[ch]);
        EXPECT_EQ(lines.charOfByte(bytes[ch]), ch);
    }
    // A character offset past the end is cut to the size of the text.
    EXPECT_EQ(lines.byteOfChar(99), lines.size());
    EXPECT_EQ(lines.lineOfChar(2), 0u); // the LF of CR LF belongs to the line it ends
    EXPECT_EQ(lines.lineOfChar(3), 1u);
    // The text ends with a line end, so its last offset belongs to the empty third line.
    EXPECT_EQ(lines.lineOfByte(11), 2u);
    EXPECT_EQ(lines.previousChar(7), 6u);
    EXPECT_EQ(lines.nextChar(7), 10u);
}

TEST(SourceLines, ShowsTabsAsBlanksAndControlsAsPictures) {
    const SourceLines lines("a\tb\x01\x7f\u2400東z");
    EXPECT_EQ(lines.shown(0, 0, 80),
              std::make_pair(std::string("a       b␁␡␀東z"), std::size_t{0}));
    // From inside the tab on: the tab is shown whole, from where it starts.
    EXPECT_EQ(lines.shown(0, 4, 3), std::make_pair(std::string("       "), std::size_t{1}));
    // Marks that take no column stop at a few per column.
    std::string marked = "e";
    // These marks add 200,000 bytes but no column, so a limit on columns alone would let them all
    // through to the drawing.
    for (int i = 0; i < 100000; ++i)
        marked += "\u0301";
    const SourceLines stacked(marked + "x");
    EXPECT_EQ(stacked.line(0).columns, 2u);
    EXPECT_LT(stacked.shown(0, 0, 80).first.size(), 2000u);
    // A wide character cut by the first column is shown from its own start.
    EXPECT_EQ(lines.shown(0, 13, 1), std::make_pair(std::string("東"), std::size_t{12}));
}

// Long lines are looked up from marks inside them; every lookup must meet a walk from the
// line's start, character by character.
TEST(SourceLines, LongLinesMeetAWalkFromTheirStart) {
    // The short first line makes the long one start at offset 6, which exposes lookups that forget
    // to add the line's start. The long line mixes characters of one to three bytes, and its tabs
    // have changing widths.
    std::string text = "short\n";
    for (int i = 0; i < 3000; ++i)
        text += (i % 7 == 0) ? "\t" : (i % 5 == 0) ? "東" : (i % 3 == 0) ? "é" : "x";
    text += "\r\nend";
    const SourceLines lines(text);
    ASSERT_EQ(lines.lineCount(), 3u);
    const SourceLines::Line& line = lines.line(1);
    // byte and ch count from the start of the text, but column from the start of the line.
    std::size_t byte = line.begin, ch = line.firstChar, column = 0;
    while (byte < line.end) {
        ASSERT_EQ(lines.byteOfChar(ch), byte);
        ASSERT_EQ(lines.charOfByte(byte), ch);
        ASSERT_EQ(lines.columnOf(1, byte), column);
        ASSERT_EQ(lines.walkTo(1, column), std::make_pair(byte, column));
        const SourceLines::Glyph glyph = lines.glyphAt(byte);
        // A tab's width depends on where it starts: from column 3 it takes 5 columns to reach 8.
        const std::size_t width = SourceLines::widthOf(glyph.code, column);
        if (width > 1) {
            // The last column that a wide character or tab covers must lead to the same first byte
            // as its first column.
            ASSERT_EQ(lines.walkTo(1, column + width - 1).first, byte);
        }
        byte += glyph.bytes;
        column += width;
        ++ch;
    }
    EXPECT_EQ(line.columns, column);
    EXPECT_EQ(line.chars, ch - line.firstChar);
    // After the walk ch stands at the CR, so two more characters pass CR LF and reach the third
    // line.
    EXPECT_EQ(lines.byteOfChar(ch + 2), lines.line(2).begin);
}

} // namespace
} // namespace zendrel
