#pragma once

// The program's own pages, shown by the view in place of a page it cannot show.
#include <string>

namespace zendrel {

// A page of ours in place of the one at uri: a title, a heading, the page's address and, when
// given, a line of advice.
std::string noticePage(const char* title, const char* heading, const std::string& uri,
                       const char* advice = "");

// In place of a page whose web process ended unexpectedly (it crashed, ran out of memory or
// was killed): it stopped, its address, and how to load it again.
std::string stoppedPage(const std::string& uri);

} // namespace zendrel
