/*
 * Builds the status line's words from byte counts, without state: downloadProgress puts the name
 * before sizes spelled by downloadSize and adds a percentage when the total is known.
 */
#include "DownloadText.h"

#include <cmath>
#include <cstdio>

namespace zendrel {

std::string downloadSize(std::uint64_t bytes) {
    if (bytes == 1) return "1 byte";
    if (bytes < 1000) return std::to_string(bytes) + " bytes";
    static constexpr const char* units[] = {"kB", "MB", "GB", "TB"};
    std::uint64_t tenth = 100; // a tenth of the unit, in bytes
    // 999949 bytes make 9999 tenths, "999.9 kB"; 999950 round to 10000, so the next pass, with
    // tenth at 100000, gives "1.0 MB".
    for (std::size_t unit = 0;; ++unit, tenth *= 1000) {
        // Rounded to the nearest tenth; a size that rounds to 1000.0 is said in the next unit.
        const std::uint64_t tenths = bytes / tenth + (bytes % tenth >= tenth / 2 ? 1 : 0);
        // The last unit takes any size left, which also keeps the index inside units.
        if (tenths < 10000 || unit + 1 == std::size(units)) {
            char text[48];
            std::snprintf(text, sizeof text, "%llu.%llu %s",
                          static_cast<unsigned long long>(tenths / 10),
                          static_cast<unsigned long long>(tenths % 10), units[unit]);
            return text;
        }
    }
}

std::string downloadProgress(const std::string& name, std::uint64_t received, std::uint64_t total) {
    std::string text = "Downloading " + name + "...";
    if (total == 0) return received == 0 ? text : text + " " + downloadSize(received);
    // In 64-bit integers the product with 100 could wrap for a huge count.
    auto percent = static_cast<unsigned>(
        std::floor(static_cast<long double>(received) * 100 / static_cast<long double>(total)));
    if (received < total && percent > 99) percent = 99;
    // More bytes than announced, say 30 of 20, would give 150.
    if (percent > 100) percent = 100;
    return text + " " + downloadSize(received) + " of " + downloadSize(total) + " (" +
           std::to_string(percent) + " %)";
}

} // namespace zendrel
