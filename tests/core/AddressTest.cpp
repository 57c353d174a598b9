/*
 * Checks, mostly with tables of input and expected result, how typed text and local paths become
 * addresses for the web engine and which addresses and ports are turned down. loadableAddress
 * repairs what was typed or throws a Failure, while fileAddress takes a path literally and
 * isAbsoluteAddress only answers yes or no. The tests share no state and can run in any order.
 */
#include "Address.h"
#include "Failure.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(Address, BecomesLoadableAndOtherwiseUnchanged) {
    struct Row {
        const char* name;
        std::string text, expected;
    } rows[] = {
        {"full address", "http://example.org/a?b#c", "http://example.org/a?b#c"},
        {"secure address", "https://example.org/", "https://example.org/"},
        {"bare host", "www.example.org", "http://www.example.org"},
        {"host and port", "localhost:8080/x", "http://localhost:8080/x"},
        {"host and bare port", "localhost:8080", "http://localhost:8080"},
        {"blanks around", "  http://x.org/ \t", "http://x.org/"},
        {"local path", "/tmp/zendrel/default.htm", "file:///tmp/zendrel/default.htm"},
        {"local path with blank and umlaut", "/tmp/a b/ä.htm", "file:///tmp/a%20b/%C3%A4.htm"},
        {"file address", "file:///etc/hosts", "file:///etc/hosts"},
        {"internal page", "about:blank", "about:blank"},
        {"data address", "data:text/html,hi", "data:text/html,hi"},
        {"scheme in capitals", "HTTP://x.org/", "HTTP://x.org/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(loadableAddress(row.text), row.expected);
    }
}

TEST(Address, RefusesWhatCannotBeShown) {
    const std::string rows[] = {
        "",
        "   ",
        "\t\n",
        "http://exa\x01mple.org/",
        "http://x.org/\x7f",
        "gopher://x.org/",
        "javascript:alert(1)",
        "mailto:someone@x.org",
        "http:",
        "http://",
        "file://",
        "foo:bar",
    };
    for (const std::string& text : rows) {
        SCOPED_TRACE(text);
        try {
            loadableAddress(text);
            // Reached only if the call did not throw. An exception of another type is not caught
            // here and fails the test as well.
            ADD_FAILURE() << "accepted";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), failures::BadAddress);
            EXPECT_FALSE(failure.description().empty());
        }
    }
}

// What a hovered link may show in the status line.
TEST(Address, AbsoluteAddresses) {
    // The text must have a scheme and hold only characters allowed in an address. mailto: passes
    // here though loadableAddress refuses it, since showing is not opening. The NUL row gives its
    // length, 13 characters plus the NUL, because the literal would otherwise end before it.
    struct Row {
        const char* name;
        std::string text;
        bool absolute;
    } rows[] = {
        {"web page", "http://x.org/a?b=c&d#e", true},
        {"every mark an address may hold", "https://u:p@[::1]:8/-._~!$&'()*+,;=%20", true},
        {"other schemes", "mailto:a@x.org", true},
        {"lower- and upper-case escapes", "http://x.org/%c3%A4", true},
        {"no scheme", "x.org/a", false},
        {"host and port is no scheme", "localhost:8080/x", false},
        {"relative", "/a/b", false},
        {"empty", "", false},
        {"a forged announcement", "Opening page http://bank.example/ \"injected\"\r\n\"\"", false},
        {"blank", "http://x.org/a b", false},
        {"quote", "http://x.org/\"", false},
        {"line end", "http://x.org/\r\nx", false},
        {"NUL", std::string("http://x.org/\0", 14), false},
        {"non-ASCII", "http://zürich.ch/", false},
        {"broken escape", "http://x.org/%2", false},
        {"escape without hex digits", "http://x.org/%zz", false},
        {"angle brackets", "http://x.org/<b>", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isAbsoluteAddress(row.text), row.absolute);
    }
}

TEST(Address, LongAddressPassesWhole) {
    // 17 characters plus 102400 make 102417, which must come back uncut.
    const std::string text = "http://127.0.0.1/" + std::string(100 * 1024, 'a');
    EXPECT_EQ(loadableAddress(text), text);
}

TEST(Address, FileAddressNamesThePathItself) {
    // Marks with a meaning in an address are escaped, since here they belong to the file's name: ?
    // becomes %3F, and the percent sign of %20 becomes %25, giving %2520. Text without a leading
    // slash is not escaped at all.
    struct Row {
        const char* name;
        std::string path, expected;
    } rows[] = {
        {"plain path", "/tmp/zendrel/default.htm", "file:///tmp/zendrel/default.htm"},
        {"blank, number sign, umlaut", "/tmp/sp ace #1 ü/default.htm",
         "file:///tmp/sp%20ace%20%231%20%C3%BC/default.htm"},
        {"question mark and percent", "/a?b%20c", "file:///a%3Fb%2520c"},
        {"kept characters", "/a-b_c.d~e!f$g&h'(i)*j+k,l;m=n:o@p",
         "file:///a-b_c.d~e!f$g&h'(i)*j+k,l;m=n:o@p"},
        {"relative text, kept as typed", "x y", "file://x y"},
        {"empty text", "", "file://"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(fileAddress(row.path), row.expected);
    }
}

TEST(Address, SchemeOf) {
    // The scheme comes back in lower case. Digits after the colon mean a port, and a scheme cannot
    // begin with a digit, so both give an empty result.
    EXPECT_EQ(schemeOf("HTTPS://x"), "https");
    EXPECT_EQ(schemeOf("localhost:80"), "");
    EXPECT_EQ(schemeOf("about:blank"), "about");
    EXPECT_EQ(schemeOf("/tmp/x"), "");
    EXPECT_EQ(schemeOf("1http://x"), "");
}

TEST(Address, RefusedPorts) {
    // The rows test the edges: 6665 and 6669 are refused but 6670 is not, and neither -1 nor 0
    // counts as refused.
    const struct {
        int port;
        bool refused;
    } rows[] = {{-1, false},   {0, false},    {1, true},     {9, true},     {25, true},
                {80, false},   {443, false},  {6000, true},  {6665, true},  {6669, true},
                {6670, false}, {8080, false}, {10080, true}, {65535, false}};
    for (const auto& row : rows)
        EXPECT_EQ(isRefusedPort(row.port), row.refused) << row.port;
}

} // namespace
} // namespace zendrel
