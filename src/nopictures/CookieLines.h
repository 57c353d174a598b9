#pragma once

// Cookies in the line form of libcurl's cookie engine (the Netscape cookie file): plain
// rules, no display.
#include "Cookie.h"

#include <optional>
#include <string>
#include <string_view>

namespace zendrel {

std::string cookieLine(const Cookie& cookie);
// The cookie of one line, or nothing for a line that is no cookie (a comment, too few fields,
// a name or value with a tab or line break).
std::optional<Cookie> parseCookieLine(std::string_view line);

} // namespace zendrel
