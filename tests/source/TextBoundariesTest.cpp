/*
 * Checks pieceAround, which finds the character, word, sentence or line before, at or after an
 * offset and answers with the range it covers. One sample text with CR LF, a lone LF and an empty
 * line feeds nearly the whole table, so its offsets can be read off the ruler above it. An
 * accented text shows that offsets count characters. The empty text is tried apart, with each pair
 * of boundary and piece.
 */
#include "TextBoundaries.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// Start boundaries cut where a unit begins, so a piece carries the blanks or line end behind it;
// end boundaries cut where a unit stops, so a piece carries what lies before it. Words here start
// at 0, 4 and 10 and end at 3, 7 and 15: offset 5 gives {4, 10} by starts and {3, 7} by ends. An
// offset right on an end, such as 7, still belongs to the piece that closes there.
TEST(TextBoundaries, PiecesAroundAnOffset) {
    // Offsets:      0         1          2
    //               0123456789012345 6789012 3456
    const SourceLines text("One two.  Three\r\nfour\n\nfive");
    // The two accented letters take two bytes each in UTF-8, so this is 13 bytes but 11
    // characters; counting bytes would shift the ranges expected below.
    const SourceLines accented("héllo wörld");
    using B = Boundary;
    using P = Piece;
    struct Row {
        const char* name;
        // A reference, so both texts must be declared before the table and outlive it.
        const SourceLines& text;
        Boundary boundary;
        Piece piece;
        std::size_t offset;
        // Half-open: end is the offset after the last character. Where there is no such piece the
        // range is empty at the text's edge, {27, 27} or {0, 0}.
        TextRange wanted;
    } rows[] = {
        {"character at", text, B::Char, P::At, 4, {4, 5}},
        {"character before", text, B::Char, P::Before, 4, {3, 4}},
        {"character after", text, B::Char, P::After, 4, {5, 6}},
        {"no character at the end", text, B::Char, P::At, 27, {27, 27}},
        {"no character before the start", text, B::Char, P::Before, 0, {0, 0}},
        {"word with the blanks after it", text, B::WordStart, P::At, 5, {4, 10}},
        {"between words: the word before", text, B::WordStart, P::At, 8, {4, 10}},
        {"word before", text, B::WordStart, P::Before, 5, {0, 4}},
        {"word after, with its line end", text, B::WordStart, P::After, 5, {10, 17}},
        {"word end: blanks before, then the word", text, B::WordEnd, P::At, 5, {3, 7}},
        {"at a word's end: that word", text, B::WordEnd, P::At, 7, {3, 7}},
        {"first word end", text, B::WordEnd, P::At, 0, {0, 3}},
        {"word end before", text, B::WordEnd, P::Before, 5, {0, 3}},
        {"word end after", text, B::WordEnd, P::After, 5, {7, 15}},
        {"sentence with the blanks after it", text, B::SentenceStart, P::At, 5, {0, 10}},
        {"a line end ends a sentence", text, B::SentenceStart, P::At, 12, {10, 17}},
        {"sentence after, up to the next text", text, B::SentenceStart, P::After, 12, {17, 23}},
        {"sentence before", text, B::SentenceStart, P::Before, 12, {0, 10}},
        {"sentence end", text, B::SentenceEnd, P::At, 12, {8, 15}},
        {"first sentence end", text, B::SentenceEnd, P::At, 3, {0, 8}},
        {"line with its CR LF", text, B::LineStart, P::At, 2, {0, 17}},
        {"inside CR LF: the line it ends", text, B::LineStart, P::At, 16, {0, 17}},
        {"line with a lone LF", text, B::LineStart, P::At, 18, {17, 22}},
        {"empty line", text, B::LineStart, P::At, 22, {22, 23}},
        {"line after", text, B::LineStart, P::After, 18, {22, 23}},
        {"line before", text, B::LineStart, P::Before, 18, {0, 17}},
        {"last line at the end", text, B::LineStart, P::At, 27, {23, 27}},
        {"no line after the last", text, B::LineStart, P::After, 27, {27, 27}},
        {"no line before the first", text, B::LineStart, P::Before, 0, {0, 0}},
        {"line end: the line end before, then the line", text, B::LineEnd, P::At, 18, {15, 21}},
        {"first line to its end", text, B::LineEnd, P::At, 2, {0, 15}},
        {"empty line to its end", text, B::LineEnd, P::At, 22, {21, 22}},
        {"line end after", text, B::LineEnd, P::After, 18, {21, 22}},
        {"last line end", text, B::LineEnd, P::At, 27, {22, 27}},
        {"accented: characters, not bytes", accented, B::Char, P::At, 7, {7, 8}},
        {"accented word", accented, B::WordStart, P::At, 7, {6, 11}},
        {"accented first word", accented, B::WordStart, P::At, 2, {0, 6}},
        {"offset past the end", accented, B::LineStart, P::At, 99, {0, 11}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const TextRange got = pieceAround(row.text, row.boundary, row.piece, row.offset);
        EXPECT_EQ(got.begin, row.wanted.begin);
        EXPECT_EQ(got.end, row.wanted.end);
    }
}

TEST(TextBoundaries, EmptyText) {
    const SourceLines empty;
    // Seven boundaries by three pieces: with no text there is nothing to step to, and the answer
    // must stay {0, 0}.
    for (Boundary boundary :
         {Boundary::Char, Boundary::WordStart, Boundary::WordEnd, Boundary::SentenceStart,
          Boundary::SentenceEnd, Boundary::LineStart, Boundary::LineEnd})
        for (Piece piece : {Piece::Before, Piece::At, Piece::After})
            EXPECT_EQ(pieceAround(empty, boundary, piece, 0), (TextRange{0, 0}));
}

} // namespace
} // namespace zendrel
