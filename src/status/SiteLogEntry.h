#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// One entry of the site log: the date record and the address record, each one line. A CR,
// LF or NUL inside either text is written percent-encoded (%0D, %0A, %00), so that no
// address can end a line early or add lines of its own to a log that is read line by line.
std::string siteLogEntry(std::string_view date, std::string_view address);

} // namespace zendrel
