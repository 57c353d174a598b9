#include "DownloadNames.h"

#include "Text.h"

#include <cstddef>

namespace zendrel {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::string percentDecoded(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 &&
            hexValue(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// The last segment of the address's path, before its query and fragment.
std::string lastSegment(std::string_view uri) {
    const std::size_t scheme = uri.find("://");
    std::string_view rest = scheme == std::string_view::npos ? uri : uri.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("?#"));
    const std::size_t path = rest.find('/');
    if (path == std::string_view::npos) return "";
    rest = rest.substr(path);
    return percentDecoded(rest.substr(rest.rfind('/') + 1));
}

// The length of the valid UTF-8 character that starts text, or 0 when none does.
std::size_t characterAt(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned int code = 0;
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isContinuation(c)) return 0;
        code = (code << 6) | (c & 0x3Fu);
    }
    // Overlong forms, surrogates and code points past the last one are not characters.
    const unsigned int least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

// Controls, and the line and paragraph separators U+2028 and U+2029, which break a name
// shown on one line as a newline would.
bool isControl(std::string_view character) {
    const auto c = static_cast<unsigned char>(character[0]);
    if (character.size() == 1) return c < 0x20 || c == 0x7F;
    // C1 controls, U+0080 to U+009F.
    if (character.size() == 2) return c == 0xC2 && static_cast<unsigned char>(character[1]) < 0xA0;
    return character == "\u2028" || character == "\u2029";
}

std::string cleaned(std::string_view name) {
    std::string out;
    while (!name.empty()) {
        const std::size_t length = characterAt(name);
        const std::string_view character = name.substr(0, length ? length : 1);
        if (!length || isControl(character) || character == "/" || character == "\\")
            out.push_back('_');
        else
            out.append(character);
        name.remove_prefix(character.size());
    }
    const std::size_t first = out.find_first_not_of(". \t");
    if (first == std::string::npos) return "";
    const std::size_t last = out.find_last_not_of(". \t");
    return out.substr(first, last - first + 1);
}

// The longest extension, in bytes after its dot, that a name keeps whole when it is shortened
// or numbered; past it the "extension" is more likely part of the name.
constexpr std::size_t extensionMax = 64;

// Where the extension begins: at the last dot, unless the name has none past its first
// character or the "extension" is longer than any real one.
std::size_t extensionAt(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || name.size() - dot - 1 > extensionMax)
        return name.size();
    return dot;
}

// The first bytes of text, at most max of them, ending at a character boundary.
std::string_view cutAt(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text;
    std::size_t end = max;
    while (end > 0 && isContinuation(static_cast<unsigned char>(text[end])))
        --end;
    return text.substr(0, end);
}

std::string shortened(const std::string& name) {
    if (name.size() <= downloadNameMax) return name;
    const std::size_t dot = extensionAt(name);
    const std::string_view extension = std::string_view(name).substr(dot);
    const std::string stem(cutAt(name, downloadNameMax - extension.size()));
    // The cut may leave blanks or dots at the end of the stem; they go as at the ends.
    return cleaned(stem) + std::string(extension);
}

} // namespace

std::string downloadName(std::string_view suggested, std::string_view uri) {
    for (const std::string& candidate : {cleaned(suggested), cleaned(lastSegment(uri))})
        if (!candidate.empty()) return shortened(candidate);
    return "download";
}

std::string numberedName(std::string_view name, int n) {
    if (n == 0) return std::string(name);
    const std::size_t dot = extensionAt(name);
    return std::string(name.substr(0, dot)) + " (" + std::to_string(n) + ")" +
           std::string(name.substr(dot));
}

std::string downloadFolder(std::string_view fromEnvironment, std::string_view fromDesktop,
                           std::string_view home) {
    for (std::string_view candidate : {fromEnvironment, fromDesktop, home})
        if (!candidate.empty() && candidate[0] == '/') return std::string(candidate);
    return std::string(home);
}

} // namespace zendrel
