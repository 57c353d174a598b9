#pragma once

// The cookie lines of a request and its answer: plain rules, no display.
#include "Cookie.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zendrel {

// The Cookie header's value that sends the cookies, in their order, as the view sends them:
// "name=value" each, a cookie without a name as its value alone, bytes unchanged; "" for none.
// A cookie with a line break in it is left out.
std::string cookieHeader(const std::vector<Cookie>& cookies);
// The value of a Set-Cookie header line of an answer ("Set-Cookie: a=b; Path=/" gives
// "a=b; Path=/"), or nothing for a line that is none.
std::optional<std::string> setCookieValue(std::string_view headerLine);

} // namespace zendrel
