// The site log's entries: whatever the date and address hold, an entry is exactly two lines,
// one per record, each a quoted record ending in its only CR LF, with the texts' CR, LF and
// NUL written percent-encoded and every other byte kept. The input's first line is the date.
#include "SiteLogEntry.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

std::string encoded(std::string_view text) {
    std::string out;
    for (char c : text)
        out += c == '\r'   ? std::string("%0D")
               : c == '\n' ? "%0A"
               : c == '\0' ? "%00"
                           : std::string(1, c);
    return out;
}

// Takes one line off the front of entry, checking its form; returns its text.
std::string_view record(std::string_view& entry) {
    const std::size_t end = entry.find("\r\n");
    if (end == std::string_view::npos || end < 2) std::abort();
    const std::string_view line = entry.substr(0, end);
    if (line.front() != '"' || line.back() != '"') std::abort();
    if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos) std::abort();
    entry.remove_prefix(end + 2);
    return line.substr(1, line.size() - 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find('\n');
    const std::string_view date = split == std::string_view::npos ? "" : input.substr(0, split);
    const std::string_view address =
        split == std::string_view::npos ? input : input.substr(split + 1);
    const std::string entry = zendrel::siteLogEntry(date, address);
    std::string_view rest = entry;
    if (record(rest) != encoded(date)) std::abort();
    if (record(rest) != encoded(address)) std::abort();
    if (!rest.empty()) std::abort();
    return 0;
}
