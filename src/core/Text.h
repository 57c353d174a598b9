#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrel {

// A byte that continues a UTF-8 character begun by an earlier byte.
constexpr bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// The text without the blanks (spaces, tabs, line and page breaks) at either end.
std::string_view trimmed(std::string_view text);

// The text with its ASCII letters in lower case, whatever the user's locale.
std::string lowercase(std::string_view text);

// Character positions of UTF-8 texts, counted in code points as the user sees characters.
std::size_t charLength(std::string_view text);

// The n characters of text that begin at character position p (from 1); fewer when the
// text ends first. A negative n or a p below 1 is an InvalidArgument failure.
std::string mid(std::string_view text, long p, long n);

// The first n characters of text; a negative n is an InvalidArgument failure.
std::string left(std::string_view text, long n);

// One quoted record: '"', the text unchanged, '"', CR LF.
std::string quotedRecord(std::string_view text);

} // namespace zendrel
