/*
 * Turns typed or stored text into an address the view can load, and answers questions about
 * addresses and ports from the text or number alone, without touching disk or network. schemeOf is
 * the base on which the web, validity and loading rules rest. loadableAddress goes from trimming
 * through refusals to the local path and scheme cases, and reports a bad text as a Failure; the
 * yes-or-no functions just return their answer.
 */
#include "Address.h"

#include "Failure.h"
#include "Text.h"

#include <algorithm>
#include <array>

namespace zendrel {
namespace {

// Plain ASCII ranges, so the locale has no say and bytes of non-ASCII letters are never taken for
// letters.
bool isAlpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Percent-encodes an absolute local path for a file:// address, keeping the characters that
// may stand unescaped in a URI path.
std::string fileUri(std::string_view path) {
    // '/' is kept so that folders stay separate. '%' is not, so a file named "a%20b" becomes
    // "a%2520b" and still names itself.
    static constexpr std::string_view kept = "-._~!$&'()*+,;=:@/";
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char c : path) {
        // char may be signed, and a negative value would index outside hex. The byte 0xC3 gives 12
        // and 3, so "%C3".
        const auto byte = static_cast<unsigned char>(c);
        if (isAlpha(c) || isDigit(c) || kept.find(c) != std::string_view::npos) {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0x0F];
        }
    }
    return uri;
}

[[noreturn]] void refuse(const std::string& why) {
    throw Failure(failures::BadAddress, why);
}

} // namespace

std::string schemeOf(std::string_view text) {
    if (text.empty() || !isAlpha(text[0])) return {};
    std::size_t i = 1;
    while (i < text.size() && (isAlpha(text[i]) || isDigit(text[i]) || text[i] == '+' ||
                               text[i] == '-' || text[i] == '.'))
        ++i;
    if (i >= text.size() || text[i] != ':') return {};
    // host:port, as in "localhost:8080/x", is not a scheme.
    std::size_t j = i + 1;
    while (j < text.size() && isDigit(text[j]))
        ++j;
    // In "localhost:8080/x" the colon is at 9 and the digits end at 14, on '/', so it is a host.
    // At least one digit is needed, so "about:blank" keeps its scheme, and so does "data:1,x",
    // whose digits end at a comma.
    if (j > i + 1 && (j == text.size() || text[j] == '/' || text[j] == '?' || text[j] == '#'))
        return {};
    return lowercase(text.substr(0, i));
}

std::string fileAddress(std::string_view path) {
    if (!path.empty() && path.front() == '/') return fileUri(path);
    return "file://" + std::string(path);
}

bool isWebAddress(std::string_view text) {
    const std::string scheme = schemeOf(text);
    return scheme == "http" || scheme == "https";
}

bool isAbsoluteAddress(std::string_view text) {
    static constexpr std::string_view marks = "-._~:/?#[]@!$&'()*+,;=";
    const auto isHex = [](char c) {
        return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    if (schemeOf(text).empty()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isAlpha(c) || isDigit(c) || marks.find(c) != std::string_view::npos) continue;
        // Two more characters must follow the '%', so a text ending in "%4" is refused before
        // anything past its end is read.
        if (c != '%' || i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2]))
            return false;
        // Steps over the two hex digits; the loop's own step passes the '%'.
        i += 2;
    }
    return true;
}

std::string loadableAddress(std::string_view text) {
    const std::string_view address = trimmed(text);
    if (address.empty()) refuse("The address is empty");
    // This comes before the path case, so a local path with a line end inside is refused too, not
    // encoded. The unsigned byte keeps non-ASCII characters from looking like values below 0x20.
    if (std::any_of(address.begin(), address.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte < 0x20 || byte == 0x7F;
        }))
        refuse("The address contains control characters");
    if (address.front() == '/') return fileUri(address);

    const std::string scheme = schemeOf(address);
    if (scheme.empty()) return "http://" + std::string(address);
    if (scheme == "http" || scheme == "https" || scheme == "file") {
        const std::string_view rest = address.substr(scheme.size() + 1);
        if (rest.size() < 3 || rest.substr(0, 2) != "//") refuse("The address is not valid");
        return std::string(address);
    }
    // These two need no "//" after the colon; any other scheme is refused by name.
    static constexpr std::array shown{std::string_view("about"), std::string_view("data")};
    if (std::find(shown.begin(), shown.end(), scheme) == shown.end())
        refuse("Zendrel cannot open addresses of type \"" + scheme + ":\"");
    return std::string(address);
}

bool isRefusedPort(int port) {
    // A new port needs the array's size raised as well. Places left unfilled would hold 0, which
    // the port > 0 test keeps from matching.
    static constexpr std::array<int, 82> refused = {
        1,    7,    9,    11,   13,   15,   17,   19,   20,   21,   22,   23,   25,   37,
        42,   43,   53,   69,   77,   79,   87,   95,   101,  102,  103,  104,  109,  110,
        111,  113,  115,  117,  119,  123,  135,  137,  139,  143,  161,  179,  389,  427,
        465,  512,  513,  514,  515,  526,  530,  531,  532,  540,  548,  554,  556,  563,
        587,  601,  636,  989,  990,  993,  995,  1719, 1720, 1723, 2049, 3659, 4045, 4190,
        5060, 5061, 6000, 6566, 6665, 6666, 6667, 6668, 6669, 6679, 6697, 10080};
    return port > 0 && std::find(refused.begin(), refused.end(), port) != refused.end();
}

} // namespace zendrel
