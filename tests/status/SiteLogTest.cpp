/*
 * Appends entries to log.txt and reads the file back byte by byte. An entry is two quoted lines
 * ending in CR LF, the date and then the address, and readers pair the lines up, so the tests
 * insist that an entry lands whole or not at all. Failures are provoked with real system means: a
 * missing folder, a full device, a file size limit and two processes writing at once. Where a
 * limit or a second writer is needed, the work runs in a forked child and the parent judges the
 * file afterwards.
 */
#include "SiteLog.h"
#include "TempFolder.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zendrel {
namespace {

// The old text has no line end and none is added, so the first entry starts right behind it.
// Quotes inside an address are written as they are, not doubled.
TEST(SiteLog, AppendsTwoQuotedRecordsAndKeepsWhatWasThere) {
    test::TempFolder folder;
    folder.write("log.txt", "earlier content, no line end");
    appendLogEntry(folder.path(), "", " http://a.org/");
    appendLogEntry(folder.path(), "12/22/26 04:00:00", " http://b.org/?q=\"x\"&ü");
    EXPECT_EQ(folder.read("log.txt"), "earlier content, no line end"
                                      "\"\"\r\n\" http://a.org/\"\r\n"
                                      "\"12/22/26 04:00:00\"\r\n\" http://b.org/?q=\"x\"&ü\"\r\n");
}

// Every entry stays two lines, whatever its texts hold: a log read line by line cannot be
// given lines of a page's making.
TEST(SiteLog, LineEndsAndNulsInsideAnEntryArePercentEncoded) {
    using namespace std::string_literals;
    // The s suffix on the literals keeps what follows a NUL; without it the NUL row would lose its
    // end before reaching the code under test. Percent signs stay unencoded, so a written %0D may
    // stem from a line end or from the address itself.
    struct Row {
        const char* name;
        std::string date, address, written;
    } rows[] = {
        {"CR LF and a forged entry", "", " http://a.org/\r\n\"\"\r\n\" http://bank.example/"s,
         "\"\"\r\n\" http://a.org/%0D%0A\"\"%0D%0A\" http://bank.example/\"\r\n"},
        {"lone CR and lone LF", "", " \rx\ny", "\"\"\r\n\" %0Dx%0Ay\"\r\n"},
        {"NUL", "", " http://a.org/\0?"s, "\"\"\r\n\" http://a.org/%00?\"\r\n"},
        {"in the date as well", "1\r\n2"s, " x", "\"1%0D%0A2\"\r\n\" x\"\r\n"},
        {"percent signs and quotes unchanged", "", " %0D\"", "\"\"\r\n\" %0D\"\"\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempFolder folder;
        appendLogEntry(folder.path(), row.date, row.address);
        EXPECT_EQ(folder.read("log.txt"), row.written);
    }
}

TEST(SiteLog, FirstEntryCreatesTheFile) {
    test::TempFolder folder;
    appendLogEntry(folder.path(), "", "");
    EXPECT_EQ(folder.read("log.txt"), "\"\"\r\n\"\"\r\n");
}

// Silently means without an exception, which would fail the test here. The missing folder must not
// be created either.
TEST(SiteLog, UnwritableOrMissingFolderLosesTheEntrySilently) {
    test::TempFolder folder;
    appendLogEntry(folder.file("missing"), "", " http://a.org/");
    EXPECT_FALSE(std::filesystem::exists(folder.file("missing")));
    std::filesystem::create_directory(folder.file("log.txt")); // a folder where the file would be
    appendLogEntry(folder.path(), "", " http://a.org/");
    EXPECT_TRUE(std::filesystem::is_directory(folder.file("log.txt")));
}

TEST(SiteLog, AFullDiskLosesTheEntrySilently) {
    test::TempFolder folder;
    std::filesystem::create_symlink("/dev/full", folder.file("log.txt"));
    appendLogEntry(folder.path(), "", " http://a.org/"); // the write fails with "no space"
    // Still a link, so the log was opened in place and not replaced by a new file.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.file("log.txt")));
}

// The disk is full after room more bytes: a child process may make the file no larger.
void appendWithRoom(const test::TempFolder& folder, std::uintmax_t room,
                    const std::string& address) {
    // The limit applies to the size of the whole file, not to the bytes added, so the present size
    // has to be counted in.
    const std::uintmax_t size = std::filesystem::file_size(folder.file("log.txt"));
    // A lowered hard limit cannot be raised again without privileges, so it is set in a child; the
    // parent goes on to write its next entry without it.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the child
        const rlimit limit{static_cast<rlim_t>(size + room), static_cast<rlim_t>(size + room)};
        setrlimit(RLIMIT_FSIZE, &limit);
        appendLogEntry(folder.path(), "", address);
        // Leaves without the exit handlers and buffer flushes inherited from the test program,
        // which belong to the parent.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // False when a signal ended the child. A failed assertion returns from this helper only; the
    // calling test goes on.
    ASSERT_TRUE(WIFEXITED(status));
}

TEST(SiteLog, AnEntryIsWrittenWholeOrNotAtAll) {
    const std::string address = " http://a.org/" + std::string(10000, 'x');
    // 10022 bytes: 4 for the empty date line, then a quote, 10014 of address and 3 to close the
    // line. A room of 4096 thus ends amid the address, and one of 10021 lacks just the final LF.
    const std::string entry = "\"\"\r\n\"" + address + "\"\r\n";
    const std::string earlier = "\"\"\r\n\" http://earlier.org/\"\r\n";
    struct Row {
        const char* name;
        std::uintmax_t room;
        bool written;
    } rows[] = {
        {"no room at all", 0, false},
        {"room for one block of it", 4096, false},
        {"room for all but the line end", entry.size() - 1, false},
        {"room for all of it", entry.size(), true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TempFolder folder;
        folder.write("log.txt", earlier);
        appendWithRoom(folder, row.room, address);
        // Bytes that did fit before the limit must be gone again; otherwise half an entry would
        // shift the pairing of all lines after it.
        EXPECT_EQ(folder.read("log.txt"), row.written ? earlier + entry : earlier);
        // Once there is room again, the next entry starts on a line of its own.
        appendLogEntry(folder.path(), "", " http://next.org/");
        EXPECT_EQ(folder.read("log.txt"),
                  (row.written ? earlier + entry : earlier) + "\"\"\r\n\" http://next.org/\"\r\n");
    }
}

TEST(SiteLog, ALargeLogIsAppendedToAndKeptWhole) {
    test::TempFolder folder;
    constexpr std::uintmax_t size = 100u << 20;
    {
        // The inner block closes the stream, so that all 100 blocks of 1 MiB are in the file
        // before the entry is appended.
        std::ofstream log(folder.file("log.txt"), std::ios::binary);
        const std::string block(1 << 20, 'L');
        for (std::uintmax_t written = 0; written < size; written += block.size())
            log << block;
    }
    appendLogEntry(folder.path(), "", " http://a.org/");
    const std::string entry = "\"\"\r\n\" http://a.org/\"\r\n";
    EXPECT_EQ(std::filesystem::file_size(folder.file("log.txt")), size + entry.size());
    std::ifstream log(folder.file("log.txt"), std::ios::binary);
    // Reads from four bytes before the old end, enough to see the old text meet the new entry
    // without loading the whole log.
    log.seekg(static_cast<std::streamoff>(size - 4));
    std::string tail(4 + entry.size(), '\0');
    log.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    EXPECT_EQ(tail, "LLLL" + entry);
}

TEST(SiteLog, TwoProcessesNeverMixTheirEntries) {
    test::TempFolder folder;
    constexpr int entries = 10000;
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            // Each child has its own date text, host and filler letter, so a line mixed from both
            // matches neither pattern.
            const std::string address = " http://process" + std::to_string(child) + ".example/" +
                                        std::string(200, static_cast<char>('a' + child));
            for (int i = 0; i < entries; ++i)
                appendLogEntry(folder.path(), child ? "date" : "", address);
            _exit(0);
        }
    }
    // Both children must have ended before the log is read, or the counts would fall short.
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
    }
    std::istringstream log(folder.read("log.txt"));
    std::string dateLine, addressLine;
    int counts[2] = {0, 0};
    while (std::getline(log, dateLine) && std::getline(log, addressLine)) {
        // getline drops the LF but leaves the CR, hence the \r in the expected lines. The date
        // line names the writer, and the address line after it must be that same writer's.
        const int child = dateLine == "\"date\"\r" ? 1 : 0;
        if (!child) {
            ASSERT_EQ(dateLine, "\"\"\r");
        }
        ASSERT_EQ(addressLine, "\" http://process" + std::to_string(child) + ".example/" +
                                   std::string(200, static_cast<char>('a' + child)) + "\"\r");
        ++counts[child];
    }
    // The loop proves that the entries read are intact; the counts prove that none was lost or
    // overwritten.
    EXPECT_EQ(counts[0], entries);
    EXPECT_EQ(counts[1], entries);
}

TEST(SiteLog, DateTextIsDateBlankTime) {
    // The form of the date is not pinned down: just a blank somewhere and at least 10 characters,
    // which "12/22/26 04:00:00" meets with 17.
    const std::string date = localDateText();
    EXPECT_NE(date.find(' '), std::string::npos);
    EXPECT_GE(date.size(), 10u);
}

} // namespace
} // namespace zendrel
