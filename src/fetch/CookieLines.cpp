/*
 * Joins a request's cookies into one header value and picks the cookie text out of an answer's
 * header line, working on bytes throughout.
 */
#include "CookieLines.h"

#include "Text.h"

namespace zendrel {

std::string cookieHeader(const std::vector<Cookie>& cookies) {
    std::string header;
    for (const Cookie& cookie : cookies) {
        // A line break would end the header and start one of the cookie's own making.
        if ((cookie.name + cookie.value).find_first_of("\r\n") != std::string::npos) continue;
        // Tests what is written so far, not the position in the list, so a skipped first cookie
        // leaves no leading separator.
        if (!header.empty()) header += "; ";
        if (!cookie.name.empty()) header += cookie.name + "=";
        header += cookie.value;
    }
    return header;
}

std::optional<std::string> setCookieValue(std::string_view headerLine) {
    static constexpr std::string_view name = "set-cookie:";
    if (headerLine.size() < name.size() || lowercase(headerLine.substr(0, name.size())) != name)
        return std::nullopt;
    std::string_view value = headerLine.substr(name.size());
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    // The line may still end in CR LF. "Set-Cookie:\r\n" comes down to an empty string, which is
    // still a result and differs from nullopt.
    while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' ' ||
                              value.back() == '\t'))
        value.remove_suffix(1);
    return std::string(value);
}

} // namespace zendrel
