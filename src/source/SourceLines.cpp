/*
 * Indexes a text by lines and converts between byte offsets, character offsets and columns.
 * assign() stores the text and rebuilds the whole index. A lookup by offset finds its line by
 * binary search; in a line of printable ASCII the rest is arithmetic, while other lines are walked
 * glyph by glyph from the nearest stored mark. The index and the walks both measure with glyphAt()
 * and widthOf(), so their results agree only while both use the same rules.
 */
#include "SourceLines.h"

#include "Text.h"

#include <algorithm>

#include <glib.h>

namespace zendrel {

void SourceLines::assign(std::string text) {
    text_ = std::move(text);
    index();
}

// One pass over the text: where each line begins and ends, its characters and columns, and
// a mark every markEvery characters of a line that is not simple.
void SourceLines::index() {
    lines_.clear();
    marks_.clear();
    widest_ = 0;
    const std::size_t size = text_.size();
    std::size_t chars = 0, untilMark = markEvery;
    Line line{0, 0, 0, 0, 0, 0, 0, true};
    // Closes the current line and opens the one at next. The bytes of the line end count as
    // characters, so CR LF adds two. Unneeded marks go before the new line takes marks_.size() as
    // its firstMark, which keeps the marks of a line in one unbroken range.
    const auto endLine = [&](std::size_t end, std::size_t next) {
        line.end = end;
        line.next = next;
        if (line.simple) marks_.resize(line.firstMark); // its lookups need none
        lines_.push_back(line);
        widest_ = std::max(widest_, line.columns);
        chars += next - end;
        line = Line{next, next, next, chars, 0, 0, marks_.size(), true};
        untilMark = markEvery;
    };
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(text_[i]);
        if (byte == '\n' || byte == '\r') {
            endLine(i, i + ((byte == '\r' && i + 1 < size && text_[i + 1] == '\n') ? 2u : 1u));
            i = line.begin;
            continue;
        }
        // Stored before the character is counted, so the mark holds the place where that character
        // starts: a line of 600 characters has marks at characters 256 and 512, counted from 0.
        if (untilMark == 0) {
            marks_.push_back({i, chars, line.columns});
            untilMark = markEvery;
        }
        --untilMark;
        ++chars;
        ++line.chars;
        if (byte >= 0x20 && byte < 0x7F) {
            ++line.columns;
            ++i;
            continue;
        }
        line.simple = false;
        const Glyph glyph = glyphAt(i);
        line.columns += widthOf(glyph.code, line.columns);
        i += glyph.bytes;
    }
    // The last line is added even when empty, so an empty text has one line and "a\n" has two. The
    // searches below rely on a first line that starts at 0.
    line.end = line.next = size;
    if (line.simple) marks_.resize(line.firstMark);
    lines_.push_back(line);
    widest_ = std::max(widest_, line.columns);
    charCount_ = chars;
}

SourceLines::Glyph SourceLines::glyphAt(std::size_t offset) const {
    const auto byte = static_cast<unsigned char>(text_[offset]);
    if (byte < 0x80) return {byte, 1};
    std::size_t length = 1;
    while (offset + length < text_.size() &&
           isContinuation(static_cast<unsigned char>(text_[offset + length])))
        ++length;
    // GLib answers invalid or cut-off bytes with values above 0x10FFFF. E2 82 before an 'A' thus
    // becomes one U+FFFD of two bytes, and the 'A' stands alone.
    const gunichar code =
        g_utf8_get_char_validated(text_.data() + offset, static_cast<gssize>(length));
    return {code > 0x10FFFF ? char32_t{0xFFFD} : char32_t{code}, length};
}

std::size_t SourceLines::nextChar(std::size_t offset) const {
    return offset >= text_.size() ? text_.size() : offset + glyphAt(offset).bytes;
}

// A character begins at an ASCII byte or at a byte that continues none before it, the way
// glyphAt groups them.
std::size_t SourceLines::previousChar(std::size_t offset) const {
    if (offset == 0) return 0;
    std::size_t at = std::min(offset, text_.size()) - 1;
    while (at > 0 && isContinuation(static_cast<unsigned char>(text_[at])) &&
           static_cast<unsigned char>(text_[at - 1]) >= 0x80)
        --at;
    return at;
}

std::size_t SourceLines::widthOf(char32_t code, std::size_t column) {
    // From column 5 a tab takes 8 - 5 = 3 columns, from column 8 a full 8.
    if (code == '\t') return tabWidth - column % tabWidth;
    if (code >= 0x20 && g_unichar_iszerowidth(code)) return 0;
    return g_unichar_iswide(code) ? 2 : 1;
}

std::size_t SourceLines::lineOfByte(std::size_t offset) const {
    // Finds the first line that begins past the offset and steps back one.
    const auto after = std::upper_bound(lines_.begin(), lines_.end(), offset,
                                        [](std::size_t at, const Line& l) { return at < l.begin; });
    return static_cast<std::size_t>(after - lines_.begin()) - 1;
}

std::size_t SourceLines::lineOfChar(std::size_t offset) const {
    const auto after =
        std::upper_bound(lines_.begin(), lines_.end(), offset,
                         [](std::size_t at, const Line& l) { return at < l.firstChar; });
    return static_cast<std::size_t>(after - lines_.begin()) - 1;
}

// line must be an element of lines_, not a copy, since its index comes from its address. Marks
// never fall in byte, character or column, so the search works with each of these keys.
template <typename Key>
SourceLines::Mark SourceLines::nearest(const Line& line, std::size_t value, Key key) const {
    const auto first = marks_.begin() + static_cast<std::ptrdiff_t>(line.firstMark);
    const std::size_t index = static_cast<std::size_t>(&line - lines_.data());
    const auto last =
        index + 1 < lines_.size()
            ? marks_.begin() + static_cast<std::ptrdiff_t>(lines_[index + 1].firstMark)
            : marks_.end();
    const auto after = std::upper_bound(
        first, last, value, [&](std::size_t at, const Mark& mark) { return at < key(mark); });
    return after == first ? Mark{line.begin, line.firstChar, 0} : *(after - 1);
}

// more() gets the places before and after the next character: lookups by offset test the first,
// walkTo() the second.
template <typename More>
SourceLines::Mark SourceLines::walk(const Line& line, Mark at, More more) const {
    while (at.byte < line.end) {
        const Glyph glyph = glyphAt(at.byte);
        const Mark after{at.byte + glyph.bytes, at.ch + 1,
                         at.column + widthOf(glyph.code, at.column)};
        if (!more(at, after)) break;
        at = after;
    }
    return at;
}

std::size_t SourceLines::byteOfChar(std::size_t offset) const {
    if (offset >= charCount_) return text_.size();
    const Line& line = lines_[lineOfChar(offset)];
    const std::size_t within = offset - line.firstChar;
    // The offset lies in the line end: in "ab\r\n" character 3 is one past the line's two, giving
    // byte 2 + 1 = 3.
    if (within >= line.chars) return std::min(line.end + (within - line.chars), line.next);
    if (line.simple) return line.begin + within;
    const Mark from = nearest(line, offset, [](const Mark& m) { return m.ch; });
    return walk(line, from, [&](const Mark& at, const Mark&) { return at.ch < offset; }).byte;
}

std::size_t SourceLines::charOfByte(std::size_t offset) const {
    if (offset >= text_.size()) return charCount_;
    const Line& line = lines_[lineOfByte(offset)];
    if (offset >= line.end) return line.firstChar + line.chars + (offset - line.end);
    if (line.simple) return line.firstChar + (offset - line.begin);
    const Mark from = nearest(line, offset, [](const Mark& m) { return m.byte; });
    // An offset inside a multi-byte character counts as the next one: for byte 1 of a two-byte
    // character at 0, the walk stops at character 1.
    return walk(line, from, [&](const Mark& at, const Mark&) { return at.byte < offset; }).ch;
}

std::pair<std::size_t, std::size_t> SourceLines::walkTo(std::size_t index,
                                                        std::size_t column) const {
    const Line& line = lines_[index];
    if (line.simple) {
        const std::size_t reached = std::min(column, line.end - line.begin);
        return {line.begin + reached, reached};
    }
    const Mark from = nearest(line, column, [](const Mark& m) { return m.column; });
    // Stops before a character that would pass the column, so the place can lie left of it: with a
    // tab at column 0 and column 3 wanted, the result is column 0.
    const Mark at =
        walk(line, from, [&](const Mark&, const Mark& after) { return after.column <= column; });
    return {at.byte, at.column};
}

std::size_t SourceLines::columnOf(std::size_t index, std::size_t offset) const {
    const Line& line = lines_[index];
    if (line.simple) return std::clamp(offset, line.begin, line.end) - line.begin;
    const Mark from = nearest(line, offset, [](const Mark& m) { return m.byte; });
    return walk(line, from, [&](const Mark& at, const Mark&) { return at.byte < offset; }).column;
}

std::pair<std::string, std::size_t> SourceLines::shown(std::size_t index, std::size_t column,
                                                       std::size_t columns) const {
    const Line& line = lines_[index];
    auto [offset, at] = walkTo(index, column);
    // May be less than column when a tab or wide character spans it, so the caller needs it to
    // place the text.
    const std::size_t first = at;
    std::string out;
    // Characters that take no column (a hostile page may send millions of combining marks
    // after one letter) stop at a few per column, so that a screen costs the same for any text.
    const std::size_t most = 16 * columns + 64;
    // For 80 columns the output stops once it holds 1344 bytes. Characters are taken whole, so the
    // last may pass the right edge.
    while (offset < line.end && at < column + columns && out.size() < most) {
        const Glyph glyph = glyphAt(offset);
        const std::size_t width = widthOf(glyph.code, at);
        char32_t code = glyph.code;
        if (code == '\t') {
            out.append(width, ' ');
        } else {
            // Control characters show as their pictures, so that every one takes its column.
            if (code < 0x20) code += 0x2400;
            if (code == 0x7F) code = 0x2421;
            char buffer[6];
            out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(code, buffer)));
        }
        at += width;
        offset += glyph.bytes;
    }
    return {std::move(out), first};
}

} // namespace zendrel
