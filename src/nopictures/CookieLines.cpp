/*
 * Turns a cookie into one tab-separated line and back. The line has seven fields: domain,
 * subdomain flag, path, secure flag, expiry, name and value. An httpOnly cookie has a mark in
 * front of its domain, which parsing takes off before it splits the rest.
 */
#include "CookieLines.h"

#include <charconv>
#include <vector>

namespace zendrel {
namespace {

constexpr std::string_view httpOnlyMark = "#HttpOnly_";

bool plain(std::string_view field) {
    return field.find_first_of("\t\r\n") == std::string_view::npos;
}

} // namespace

std::string cookieLine(const Cookie& c) {
    const bool subdomains = !c.domain.empty() && c.domain[0] == '.';
    return std::string(c.httpOnly ? httpOnlyMark : "") + c.domain + "\t" +
           (subdomains ? "TRUE" : "FALSE") + "\t" + c.path + "\t" + (c.secure ? "TRUE" : "FALSE") +
           "\t" + std::to_string(c.expires) + "\t" + c.name + "\t" + c.value;
}

std::optional<Cookie> parseCookieLine(std::string_view line) {
    Cookie cookie;
    // Tested before the plain '#', because a marked cookie starts with that sign too and would
    // otherwise be dropped as a comment.
    if (line.substr(0, httpOnlyMark.size()) == httpOnlyMark) {
        cookie.httpOnly = true;
        line.remove_prefix(httpOnlyMark.size());
    } else if (!line.empty() && line[0] == '#') {
        return std::nullopt;
    }
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        // A trailing tab yields an empty last field, so a cookie with an empty value still has its
        // seven.
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) break;
        start = tab + 1;
    }
    if (fields.size() != 7 || fields[0].empty() || fields[5].empty()) return std::nullopt;
    // The split has used up the tabs, so what this turns away is a field with a line break.
    for (std::string_view field : fields)
        if (!plain(field)) return std::nullopt;
    const std::string_view expires = fields[4];
    if (std::from_chars(expires.data(), expires.data() + expires.size(), cookie.expires).ec !=
        std::errc())
        return std::nullopt;
    cookie.domain = fields[0];
    // curl marks a cookie for the domain and its subdomains by its flag; the leading dot says
    // the same to the view.
    if (fields[1] == "TRUE" && cookie.domain[0] != '.') cookie.domain = "." + cookie.domain;
    cookie.path = fields[2];
    cookie.secure = fields[3] == "TRUE";
    cookie.name = fields[5];
    cookie.value = fields[6];
    return cookie;
}

} // namespace zendrel
