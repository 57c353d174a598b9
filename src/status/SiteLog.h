#pragma once

#include <string>

namespace zendrel {

// The site log of the program in folder: its log.txt.
std::string logPath(const std::string& folder);

// Appends one entry, the date record and the address record (siteLogEntry), to the site log. The
// entry goes in one write to a file opened for appending, so entries of several windows and
// of several running programs never mix. An entry is written whole or not at all: a failure,
// a full disk among them, loses the entry without a word and leaves the file as it was.
void appendLogEntry(const std::string& folder, const std::string& date, const std::string& address);

// The current local date and time in the user's locale, the date, a blank and the time.
std::string localDateText();

} // namespace zendrel
