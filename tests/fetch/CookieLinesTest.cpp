/*
 * Checks both directions of cookie traffic as plain text: a list of cookies becomes one request
 * header value, and a raw answer line yields its Set-Cookie value or nothing. Bytes outside ASCII
 * pass unchanged both ways.
 */
#include "CookieLines.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(CookieLines, TheCookieHeaderSendsEachCookieAsTheViewDoes) {
    struct Row {
        const char* name;
        // Order is kept and pairs are joined by a semicolon and a blank. A line break in either
        // name or value drops that whole cookie, since it would end the header line early; the
        // cookies after it are still sent.
        std::vector<Cookie> cookies;
        std::string header;
    } rows[] = {
        {"none", {}, ""},
        {"one", {{.name = "sid", .value = "1"}}, "sid=1"},
        {"in their order", {{.name = "b", .value = "2"}, {.name = "a", .value = "1"}}, "b=2; a=1"},
        {"an empty value", {{.name = "a", .value = ""}}, "a="},
        {"no name: the value alone", {{.name = "", .value = "noname"}}, "noname"},
        {"UTF-8 bytes unchanged",
         {{.name = "uni", .value = "Z\xc3\xbcrich \xe6\x9d\xb1"}},
         "uni=Z\xc3\xbcrich \xe6\x9d\xb1"},
        {"quotes and equals signs unchanged", {{.name = "q", .value = "\"a=b\""}}, "q=\"a=b\""},
        {"a line break leaves the cookie out",
         {{.name = "a", .value = "1\r\nX-Injected: yes"},
          {.name = "b\n", .value = "2"},
          {.name = "c", .value = "3"}},
         "c=3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cookieHeader(row.cookies), row.header);
    }
}

TEST(CookieLines, SetCookieLinesOfAnAnswer) {
    struct Row {
        const char* line;
        // No value means a different header, whereas an empty string means Set-Cookie with nothing
        // after the colon. The name matches in any case but must be whole, and blanks, tabs and
        // the line end around the value are trimmed.
        std::optional<std::string> value;
    } rows[] = {
        {"Set-Cookie: a=b; Path=/\r\n", "a=b; Path=/"},
        {"set-cookie:a=b\r\n", "a=b"},
        {"SET-COOKIE: \t noname \r\n", "noname"},
        {"Set-Cookie: uni=Z\xc3\xbcrich\r\n", "uni=Z\xc3\xbcrich"},
        {"Set-Cookie:\r\n", ""},
        {"Set-Cookie2: a=b\r\n", std::nullopt},
        {"X-Set-Cookie: a=b\r\n", std::nullopt},
        {"Content-Type: text/html\r\n", std::nullopt},
        {"HTTP/1.1 302 Found\r\n", std::nullopt},
        {"\r\n", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(setCookieValue(row.line), row.value);
    }
}

} // namespace
} // namespace zendrel
