/*
 * Escapes both texts before quotedRecord wraps them, and joins the two records, date first.
 */
#include "SiteLogEntry.h"

#include "Text.h"

namespace zendrel {
namespace {

// A percent sign passes unchanged, so a newline and a literal %0A look the same in the log.
std::string oneLine(std::string_view text) {
    std::string line;
    line.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\r':
            line += "%0D";
            break;
        case '\n':
            line += "%0A";
            break;
        case '\0':
            line += "%00";
            break;
        default:
            line += c;
        }
    }
    return line;
}

} // namespace

std::string siteLogEntry(std::string_view date, std::string_view address) {
    return quotedRecord(oneLine(date)) + quotedRecord(oneLine(address));
}

} // namespace zendrel
