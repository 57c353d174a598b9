#pragma once

// The cookies that the web views hold, for the program's own fetch: read for an address
// before it is fetched, and given the cookies that the fetch received.
#include "Cookie.h"

#include <string>
#include <vector>

namespace zendrel {

// The cookies the view would send to the address; none when the engine does not answer in
// a few seconds.
std::vector<Cookie> viewCookiesFor(const std::string& uri);
// Hands cookies to the views, as if a page of theirs had received them.
void giveViewCookies(const std::vector<Cookie>& cookies);

} // namespace zendrel
