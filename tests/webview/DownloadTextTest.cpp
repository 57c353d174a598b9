/*
 * Checks the wording of download sizes and progress lines against tables of exact strings. The
 * progress rows build on the same size format, so a change to rounding or units shows in both
 * tests.
 */
#include "DownloadText.h"

#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(DownloadText, SizesAsTheUserReadsThem) {
    // Units step by 1000, not 1024, so 5 << 20, which is 5242880 bytes, reads "5.2 MB". The unit
    // is chosen after rounding: 999950 would read "1000.0 kB" and moves up to "1.0 MB", while
    // 999949 stays "999.9 kB". Beyond terabytes the number simply grows.
    struct Row {
        const char* name;
        std::uint64_t bytes;
        const char* expected;
    } rows[] = {
        {"nothing", 0, "0 bytes"},
        {"one", 1, "1 byte"},
        {"below a kilobyte", 999, "999 bytes"},
        {"a kilobyte", 1000, "1.0 kB"},
        {"rounded down", 1049, "1.0 kB"},
        {"rounded up", 1050, "1.1 kB"},
        {"rounds up into the next unit", 999950, "1.0 MB"},
        {"just below it", 999949, "999.9 kB"},
        {"five mebibytes", 5u << 20, "5.2 MB"},
        {"a gigabyte", 1000000000, "1.0 GB"},
        {"terabytes", 12345678901234, "12.3 TB"},
        {"past the last unit", 5000000000000000, "5000.0 TB"},
        {"the largest", std::numeric_limits<std::uint64_t>::max(), "18446744.1 TB"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(downloadSize(row.bytes), row.expected);
    }
}

TEST(DownloadText, ProgressWithAndWithoutAKnownLength) {
    constexpr auto most = std::numeric_limits<std::uint64_t>::max();
    // A total of 0 means the length is unknown, so no percentage is shown. The percentage rounds
    // down and stops at 100: 19999999 of 20000000 is 99 %, although both sizes read "20.0 MB". In
    // the last row, received times 100 would not fit in 64 bits, yet 49 % is expected.
    struct Row {
        const char* name;
        std::uint64_t received, total;
        const char* expected;
    } rows[] = {
        {"unknown length, nothing yet", 0, 0, "Downloading a.zip..."},
        {"unknown length", 12345678, 0, "Downloading a.zip... 12.3 MB"},
        {"unknown length, one byte", 1, 0, "Downloading a.zip... 1 byte"},
        {"known length, nothing yet", 0, 20000000, "Downloading a.zip... 0 bytes of 20.0 MB (0 %)"},
        {"a quarter", 5000000, 20000000, "Downloading a.zip... 5.0 MB of 20.0 MB (25 %)"},
        {"the part done rounds down", 19999999, 20000000,
         "Downloading a.zip... 20.0 MB of 20.0 MB (99 %)"},
        {"whole", 20000000, 20000000, "Downloading a.zip... 20.0 MB of 20.0 MB (100 %)"},
        {"more than announced", 30, 20, "Downloading a.zip... 30 bytes of 20 bytes (100 %)"},
        {"a small file", 512, 1024, "Downloading a.zip... 512 bytes of 1.0 kB (50 %)"},
        {"huge sizes", most / 2, most, "Downloading a.zip... 9223372.0 TB of 18446744.1 TB (49 %)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(downloadProgress("a.zip", row.received, row.total), row.expected);
    }
}

} // namespace
} // namespace zendrel
