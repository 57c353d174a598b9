/*
 * Checks the functions that turn what a server suggests into a file name and a folder for a
 * download. Tables of inputs and expected results cover downloadName(), which cleans and shortens
 * a name, numberedName(), which adds a number to it, and downloadFolder(), which picks the folder.
 * The functions are called with plain strings and no file is created, so the rows are independent
 * of each other and of the machine.
 */
#include "DownloadNames.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

using namespace std::string_literals;

TEST(DownloadNames, ASafeNameFromTheSuggestionOrTheAddress) {
    // Far above the limit, so the long rows are cut whatever downloadNameMax is.
    const std::string longStem(5000, 'a');
    // Replacement comes before the dots are stripped: "../../etc/passwd" becomes
    // ".._.._etc_passwd", then "_.._etc_passwd". A control character gives one underscore even
    // when it takes two bytes, while invalid UTF-8 gives one for each byte. An address is split
    // into segments before it is decoded, so "a%2F..%2Fb" stays one segment and ends as "a_.._b".
    // An extension of up to 64 bytes survives shortening, and its dot counts towards the limit: 36
    // bytes leave downloadNameMax - 37 for the stem.
    struct Row {
        const char* name;
        std::string suggested, uri, expected;
    } rows[] = {
        {"suggested", "report.pdf", "http://h/x", "report.pdf"},
        {"suggestion wins over address", "a.zip", "http://h/b.zip", "a.zip"},
        {"address's last segment", "", "http://h/files/b.zip?x=1#top", "b.zip"},
        {"segment percent-decoded", "", "http://h/my%20file.txt", "my file.txt"},
        {"separators in the suggestion", "../../etc/passwd", "http://h/", "_.._etc_passwd"},
        {"backslashes", "..\\..\\boot.ini", "http://h/", "_.._boot.ini"},
        {"NUL inside", "a\0b.txt"s, "http://h/", "a_b.txt"},
        {"newline inside", "a\nb.txt", "http://h/", "a_b.txt"},
        {"escape and delete", "a\x1b[31m\x7f.txt", "http://h/", "a_[31m_.txt"},
        {"C1 control",
         "a\xc2\x85"
         "b",
         "http://h/", "a_b"},
        {"line separator U+2028", "a\u2028b.txt", "http://h/", "a_b.txt"},
        {"paragraph separator U+2029", "a\u2029b.txt", "http://h/", "a_b.txt"},
        {"separators in the address's segment", "", "http://h/a%E2%80%A8b%E2%80%A9.txt",
         "a_b_.txt"},
        {"invalid UTF-8 bytes", "a\xff\xc0\xafz", "http://h/", "a___z"},
        {"UTF-8 kept", "Übersicht ä.pdf", "http://h/", "Übersicht ä.pdf"},
        {"hidden name loses its dots", "..bashrc", "http://h/", "bashrc"},
        {"only dots falls to the address", "..", "http://h/c.bin", "c.bin"},
        {"trailing dots and blanks", "a.txt. . ", "http://h/", "a.txt"},
        {"empty everywhere", "", "http://h/", "download"},
        {"no path at all", "", "http://h", "download"},
        {"encoded slash in the segment", "", "http://h/a%2F..%2Fb", "a_.._b"},
        {"encoded NUL in the segment", "", "http://h/a%00b", "a_b"},
        {"long name keeps its extension", longStem + ".tar", "http://h/",
         std::string(downloadNameMax - 4, 'a') + ".tar"},
        {"long name keeps a 36-byte extension", longStem + "." + std::string(36, 'e'), "http://h/",
         std::string(downloadNameMax - 37, 'a') + "." + std::string(36, 'e')},
        {"long name keeps a 64-byte extension", longStem + "." + std::string(64, 'e'), "http://h/",
         std::string(downloadNameMax - 65, 'a') + "." + std::string(64, 'e')},
        {"a 65-byte \"extension\" is part of the name", longStem + "." + std::string(65, 'e'),
         "http://h/", std::string(downloadNameMax, 'a')},
        {"long name without extension", longStem, "http://h/", std::string(downloadNameMax, 'a')},
        {"cut blanks go too", "a" + std::string(150, 'x') + std::string(100, ' ') + "äää",
         "http://h/", "a" + std::string(150, 'x')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string name = downloadName(row.suggested, row.uri);
        EXPECT_EQ(name, row.expected);
        // Size and slash are checked for every row, as rules that hold whatever the input, besides
        // the exact name.
        EXPECT_LE(name.size(), downloadNameMax);
        EXPECT_EQ(name.find('/'), std::string::npos);
    }
}

TEST(DownloadNames, LongNamesAreCutAtACharacterBoundary) {
    // 199 ASCII bytes, then two-byte characters: the cut must not split one.
    const std::string name = std::string(199, 'x') + "ääää";
    // The first two-byte character fills bytes 200 and 201, so a limit of 200 would fall inside
    // it; the whole character is dropped and 199 bytes remain.
    const std::string cut = downloadName(name, "http://h/");
    EXPECT_EQ(cut, std::string(199, 'x'));
}

TEST(DownloadNames, NumberedBeforeTheExtension) {
    // Zero leaves the name as it is. Otherwise the number goes before the last dot, unless that
    // dot starts the name or more than 64 bytes follow it; then it goes at the end, as in "README
    // (1)".
    struct Row {
        const char* name;
        std::string file;
        int n;
        std::string expected;
    } rows[] = {
        {"the name itself", "a.pdf", 0, "a.pdf"},
        {"first", "a.pdf", 1, "a (1).pdf"},
        {"tenth", "tax-2025.pdf", 10, "tax-2025 (10).pdf"},
        {"last extension only", "a.tar.gz", 2, "a.tar (2).gz"},
        {"no extension", "README", 1, "README (1)"},
        {"a dot that starts the name", ".profile", 1, ".profile (1)"},
        {"a long extension", "a." + std::string(64, 'x'), 1, "a (1)." + std::string(64, 'x')},
        {"an overlong extension", "a." + std::string(65, 'x'), 1,
         "a." + std::string(65, 'x') + " (1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(numberedName(row.file, row.n), row.expected);
    }
}

TEST(DownloadNames, TheFolderIsTheFirstAbsoluteCandidate) {
    // The order is environment, desktop, home. An empty or relative candidate is passed over, so
    // "Downloads" in the environment with no desktop entry leads to "/home/u" itself, with no
    // subfolder added.
    struct Row {
        const char* name;
        std::string environment, desktop, home, expected;
    } rows[] = {
        {"environment", "/e/Downloads", "/d/Downloads", "/home/u", "/e/Downloads"},
        {"desktop's list", "", "/d/Downloads", "/home/u", "/d/Downloads"},
        {"relative environment ignored", "Downloads", "", "/home/u", "/home/u"},
        {"home", "", "", "/home/u", "/home/u"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(downloadFolder(row.environment, row.desktop, row.home), row.expected);
    }
}

} // namespace
} // namespace zendrel
