#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace zendrel {

// A page source as a fixed-width text box lays it out, without the box: where its lines
// begin and end, how many columns each takes, and the way between byte offsets, character
// offsets and columns. One pass over the text builds the index; every lookup after it costs
// the same for a text of one line of megabytes as for a short one.
//
// A character is a UTF-8 lead byte with the continuation bytes after it (bytes that are no
// UTF-8 show as U+FFFD, one character each). CR LF, a lone LF and a lone CR each end a line;
// the text itself stays as it came.
class SourceLines {
  public:
    static constexpr std::size_t tabWidth = 8;

    struct Line {
        std::size_t begin, end; // byte offsets of the line's characters, without its line end
        std::size_t next;       // where the next line begins: end plus the line end's bytes
        std::size_t firstChar;  // characters before the line
        std::size_t chars;      // characters of the line, without its line end
        std::size_t columns;
        std::size_t firstMark; // the line's marks are [firstMark, next line's firstMark)
        bool simple;           // ASCII without tabs or control characters: one byte a column
    };

    // One character as it is shown: its code point and its length in bytes.
    struct Glyph {
        char32_t code;
        std::size_t bytes;
    };

    SourceLines() { assign({}); }
    explicit SourceLines(std::string text) { assign(std::move(text)); }
    void assign(std::string text);

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    std::size_t charCount() const { return charCount_; }
    std::size_t lineCount() const { return lines_.size(); } // at least one
    const Line& line(std::size_t index) const { return lines_[index]; }
    std::size_t widest() const { return widest_; } // columns of the widest line

    // The line that holds a byte or character offset, its line end included; the text's end
    // belongs to the last line.
    std::size_t lineOfByte(std::size_t offset) const;
    std::size_t lineOfChar(std::size_t offset) const;
    // Offsets past the text's end stand for its end.
    std::size_t byteOfChar(std::size_t offset) const;
    std::size_t charOfByte(std::size_t offset) const;

    Glyph glyphAt(std::size_t offset) const;
    std::size_t nextChar(std::size_t offset) const;
    std::size_t previousChar(std::size_t offset) const;

    // The columns a character takes when it starts at column: a tab reaches the next stop,
    // a wide character takes two, a combining one none.
    static std::size_t widthOf(char32_t code, std::size_t column);
    // The first character of the line at or after column: its byte offset and the column
    // where it starts (the line's end when the line is shorter).
    std::pair<std::size_t, std::size_t> walkTo(std::size_t line, std::size_t column) const;
    // The column where the character at a byte offset of the line starts.
    std::size_t columnOf(std::size_t line, std::size_t offset) const;

    // The characters of a line from the one at column on, for about the given columns, as
    // the box shows them: tabs as blanks, control characters as their pictures. With the
    // column where the first of them starts.
    std::pair<std::string, std::size_t> shown(std::size_t line, std::size_t column,
                                              std::size_t columns) const;

  private:
    // A place inside a long line that is not simple, every markEvery characters, so that
    // lookups walk from the nearest one instead of from the line's start.
    struct Mark {
        std::size_t byte, ch, column;
    };
    static constexpr std::size_t markEvery = 256;

    void index();
    // The line's mark at or before the position, or its start.
    template <typename Key> Mark nearest(const Line& line, std::size_t value, Key key) const;
    // Walks a line from a mark while more() holds for the next character.
    template <typename More> Mark walk(const Line& line, Mark from, More more) const;

    std::string text_;
    std::vector<Line> lines_;
    std::vector<Mark> marks_;
    std::size_t charCount_ = 0, widest_ = 0;
};

} // namespace zendrel
