#include "TextBoundaries.h"

#include <algorithm>

#include <glib.h>

namespace zendrel {
namespace {

// Walks the text's boundaries of one kind in byte offsets. The text's start counts as a
// boundary looking back, its end looking forward.
class Boundaries {
  public:
    Boundaries(const SourceLines& text, Boundary kind) : text_(text), kind_(kind) {}

    // The last boundary at (or, when strict, before) the offset.
    std::size_t before(std::size_t offset, bool strict) const {
        if (isLine()) return lineBefore(offset, strict);
        std::size_t at = strict ? text_.previousChar(offset) : offset;
        if (strict && offset == 0) return 0;
        while (at > 0 && !isBoundary(at))
            at = text_.previousChar(at);
        return at;
    }

    // The first boundary at (or, when strict, after) the offset.
    std::size_t after(std::size_t offset, bool strict) const {
        if (isLine()) return lineAfter(offset, strict);
        std::size_t at = strict ? text_.nextChar(offset) : offset;
        while (at < text_.size() && !isBoundary(at))
            at = text_.nextChar(at);
        return at;
    }

  private:
    bool isLine() const { return kind_ == Boundary::LineStart || kind_ == Boundary::LineEnd; }

    char32_t codeAt(std::size_t offset) const {
        return offset < text_.size() ? text_.glyphAt(offset).code : 0;
    }
    char32_t codeBefore(std::size_t offset) const {
        return offset > 0 ? text_.glyphAt(text_.previousChar(offset)).code : 0;
    }
    static bool isWord(char32_t code) {
        return code == '_' || g_unichar_isalnum(code) || g_unichar_ismark(code);
    }
    static bool isSpace(char32_t code) { return code != 0 && g_unichar_isspace(code); }
    static bool isBreak(char32_t code) { return code == '\n' || code == '\r'; }
    static bool isStop(char32_t code) { return code == '.' || code == '!' || code == '?'; }

    bool isBoundary(std::size_t at) const {
        switch (kind_) {
        case Boundary::Char:
            return true;
        case Boundary::WordStart:
            return isWord(codeAt(at)) && !isWord(codeBefore(at));
        case Boundary::WordEnd:
            return isWord(codeBefore(at)) && !isWord(codeAt(at));
        case Boundary::SentenceStart:
            return isSentenceStart(at);
        case Boundary::SentenceEnd:
            return isSentenceEnd(at);
        default:
            return false;
        }
    }

    // A sentence ends after a full stop, exclamation or question mark that a blank or the
    // text's end follows, and where a line with text in it ends.
    bool isSentenceEnd(std::size_t at) const {
        if (at == 0) return false;
        const char32_t before = codeBefore(at), here = codeAt(at);
        return (isStop(before) && (here == 0 || isSpace(here))) ||
               (isBreak(here) && !isBreak(before));
    }

    // A sentence starts at the first non-blank after the blanks that follow a sentence's end.
    bool isSentenceStart(std::size_t at) const {
        if (at == 0 || at >= text_.size() || isSpace(codeAt(at)) || !isSpace(codeBefore(at)))
            return false;
        std::size_t blanks = at;
        bool lineEnded = false;
        while (blanks > 0 && isSpace(codeBefore(blanks))) {
            lineEnded = lineEnded || isBreak(codeBefore(blanks));
            blanks = text_.previousChar(blanks);
        }
        return lineEnded || isSentenceEnd(blanks);
    }

    // Lines from the index: a line starts at its begin, ends where its line end begins.
    std::size_t lineBefore(std::size_t offset, bool strict) const {
        std::size_t index = text_.lineOfByte(offset);
        const auto boundary = [&](std::size_t i) {
            return kind_ == Boundary::LineStart ? text_.line(i).begin : text_.line(i).end;
        };
        const auto reached = [&](std::size_t b) { return strict ? b < offset : b <= offset; };
        const std::size_t last = text_.lineCount() - 1;
        for (;;) {
            const bool counts = kind_ == Boundary::LineStart ? index > 0 : index < last;
            if (counts && reached(boundary(index))) return boundary(index);
            if (index == 0) return 0;
            --index;
        }
    }

    std::size_t lineAfter(std::size_t offset, bool strict) const {
        std::size_t index = text_.lineOfByte(offset);
        const std::size_t last = text_.lineCount() - 1;
        for (; index <= last; ++index) {
            const bool counts = kind_ == Boundary::LineStart ? index > 0 : index < last;
            const std::size_t b =
                kind_ == Boundary::LineStart ? text_.line(index).begin : text_.line(index).end;
            if (counts && (strict ? b > offset : b >= offset)) return b;
        }
        return text_.size();
    }

    const SourceLines& text_;
    Boundary kind_;
};

bool isStartKind(Boundary boundary) {
    return boundary == Boundary::Char || boundary == Boundary::WordStart ||
           boundary == Boundary::SentenceStart || boundary == Boundary::LineStart;
}

} // namespace

TextRange pieceAround(const SourceLines& text, Boundary boundary, Piece piece, std::size_t offset) {
    const Boundaries walk(text, boundary);
    const std::size_t size = text.size();
    const std::size_t at = text.byteOfChar(offset);
    // A start piece holds the offset; an end piece ends at or after it.
    const bool start = isStartKind(boundary);
    std::size_t begin = walk.before(at, !start), end = at < size ? walk.after(at, start) : size;
    if (piece == Piece::Before) {
        end = begin;
        begin = begin == 0 ? 0 : walk.before(begin, true);
    } else if (piece == Piece::After) {
        begin = end;
        end = end == size ? size : walk.after(end, true);
    }
    return {text.charOfByte(begin), text.charOfByte(end)};
}

} // namespace zendrel
