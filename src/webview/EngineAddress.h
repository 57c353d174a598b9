#pragma once

#include <string>

namespace zendrel {

// An address in the web engine's own spelling, as its navigations, requests and downloads
// report it: host in lower case, IPv4 forms and default ports resolved, dot segments removed,
// characters an address may not hold percent-encoded. Every address the program tells apart
// from another is compared in this form. A text the engine cannot read as an address keeps
// its spelling.
std::string engineAddress(const std::string& address);

} // namespace zendrel
