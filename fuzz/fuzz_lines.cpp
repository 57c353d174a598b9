// The source text's line index and its pieces, for any bytes: character and byte offsets
// meet both ways, lookups from the marks inside long lines meet a walk from the line's start,
// what a line shows is UTF-8, and every piece lies inside the text around its offset.
#include "SourceLines.h"
#include "TextBoundaries.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <glib.h>

namespace {
void check(bool holds) {
    if (!holds) std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zendrel;
    const SourceLines lines(std::string(reinterpret_cast<const char*>(data), size));
    std::size_t chars = 0;
    for (std::size_t index = 0; index < lines.lineCount(); ++index) {
        const SourceLines::Line& line = lines.line(index);
        check(line.firstChar == chars && line.begin <= line.end && line.end <= line.next);
        std::size_t byte = line.begin, column = 0, ch = chars;
        while (byte < line.end) {
            const SourceLines::Glyph glyph = lines.glyphAt(byte);
            const std::size_t width = SourceLines::widthOf(glyph.code, column);
            // Each lookup may walk a thousand characters: every one in short texts, some in long.
            if (size < 1024 || ch % 31 == 0) {
                check(lines.byteOfChar(ch) == byte && lines.charOfByte(byte) == ch);
                check(lines.columnOf(index, byte) == column);
                if (width > 0) check(lines.walkTo(index, column).first == byte);
            }
            check(lines.nextChar(byte) == byte + glyph.bytes);
            check(lines.previousChar(byte + glyph.bytes) == byte);
            byte += glyph.bytes;
            column += width;
            ++ch;
        }
        check(byte == line.end && column == line.columns && ch - chars == line.chars);
        const std::string shown = lines.shown(index, 0, line.columns + 1).first;
        check(g_utf8_validate_len(shown.data(), shown.size(), nullptr));
        chars = ch + (line.next - line.end);
    }
    check(chars == lines.charCount());
    // A dozen offsets spread over the text; a sentence may be the whole text long.
    const std::size_t step = 1 + lines.charCount() / 12;
    for (std::size_t offset = 0; offset <= lines.charCount(); offset += step)
        for (int boundary = 0; boundary <= static_cast<int>(Boundary::LineEnd); ++boundary)
            for (Piece piece : {Piece::Before, Piece::At, Piece::After}) {
                const TextRange range =
                    pieceAround(lines, static_cast<Boundary>(boundary), piece, offset);
                check(range.begin <= range.end && range.end <= lines.charCount());
                if (piece == Piece::At) check(range.begin <= offset && offset <= range.end);
                if (piece == Piece::Before) check(range.end <= offset);
                if (piece == Piece::After) check(range.begin >= offset);
            }
    return 0;
}
