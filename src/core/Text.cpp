/*
 * Cuts, counts and normalises UTF-8 texts held as bytes. Character positions become byte offsets
 * by a walk from the start that steps over continuation bytes, so mid and left take longer the
 * further they reach and do not split a well-formed character.
 */
#include "Text.h"

#include "Failure.h"

namespace zendrel {
namespace {

// Byte offset of character position `chars` (from 0), or text.size() when the text ends first.
std::size_t offsetOf(std::string_view text, std::size_t chars) {
    // The inner loop takes the rest of a character along: for "éa", bytes C3 A9 61, one character
    // gives offset 2.
    std::size_t i = 0;
    while (i < text.size() && chars > 0) {
        ++i;
        while (i < text.size() && isContinuation(static_cast<unsigned char>(text[i])))
            ++i;
        --chars;
    }
    return i;
}

} // namespace

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::string lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

std::size_t charLength(std::string_view text) {
    std::size_t n = 0;
    for (char c : text)
        if (!isContinuation(static_cast<unsigned char>(c))) ++n;
    return n;
}

std::string mid(std::string_view text, long p, long n) {
    if (p < 1 || n < 0)
        throw Failure(failures::InvalidArgument, "Invalid procedure call or argument");
    // Here p is at least 1, so p - 1 cannot wrap when made unsigned. A p past the end gives
    // text.size(), for which substr returns an empty view.
    const std::size_t begin = offsetOf(text, static_cast<std::size_t>(p - 1));
    const std::string_view rest = text.substr(begin);
    return std::string(rest.substr(0, offsetOf(rest, static_cast<std::size_t>(n))));
}

std::string left(std::string_view text, long n) {
    return mid(text, 1, n);
}

std::string quotedRecord(std::string_view text) {
    std::string record;
    record.reserve(text.size() + 4);
    record += '"';
    record += text;
    record += "\"\r\n";
    return record;
}

} // namespace zendrel
