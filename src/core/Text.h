#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zendrel {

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
