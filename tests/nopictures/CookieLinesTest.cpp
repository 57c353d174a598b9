/*
 * Turns cookies into tab-separated lines of the Netscape cookie file format and back, and checks
 * both directions against tables. The round trip needs the two functions to be exact inverses on
 * its rows; the other tests give the parser lines it must refuse or adjust.
 */
#include "CookieLines.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(CookieLines, RoundTrip) {
    // Members a row leaves out keep Cookie's defaults, which the lines reveal: path "/", both
    // flags off and expiry 0 for a session cookie.
    struct Row {
        const char* name;
        Cookie cookie;
        std::string line;
    } rows[] = {
        {"host only, session",
         {.name = "sid", .value = "1", .domain = "h.org"},
         "h.org\tFALSE\t/\tFALSE\t0\tsid\t1"},
        {"domain and subdomains",
         {.name = "a", .value = "b c", .domain = ".h.org", .path = "/x"},
         ".h.org\tTRUE\t/x\tFALSE\t0\ta\tb c"},
        {"secure, HttpOnly, expiring",
         {.name = "t",
          .value = "",
          .domain = "h.org",
          .secure = true,
          .httpOnly = true,
          .expires = 1999999999},
         "#HttpOnly_h.org\tFALSE\t/\tTRUE\t1999999999\tt\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(cookieLine(row.cookie), row.line);
        EXPECT_EQ(parseCookieLine(row.line), row.cookie);
    }
}

TEST(CookieLines, LinesThatAreNoCookie) {
    // A cookie needs exactly seven fields, a numeric expiry, a domain and a name. The last row
    // would carry a second line along inside its value.
    const char* rows[] = {
        "# Netscape HTTP Cookie File",
        "",
        "h.org\tFALSE\t/\tFALSE\t0\tsid",
        "h.org\tFALSE\t/\tFALSE\tsoon\tsid\t1",
        "\tFALSE\t/\tFALSE\t0\tsid\t1",
        "h.org\tFALSE\t/\tFALSE\t0\t\t1",
        "h.org\tFALSE\t/\tFALSE\t0\tsid\t1\textra",
        "h.org\tFALSE\t/\tFALSE\t0\tsid\t1\r\nSet-Cookie: x=y",
    };
    for (const char* line : rows) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(parseCookieLine(line));
    }
}

TEST(CookieLines, CurlsSubdomainFlagBecomesTheLeadingDot) {
    // The flag wins over the undotted domain, so writing this cookie again gives ".h.org", not the
    // text that was read.
    const auto cookie = parseCookieLine("h.org\tTRUE\t/\tFALSE\t0\ta\tb");
    ASSERT_TRUE(cookie);
    EXPECT_EQ(cookie->domain, ".h.org");
}

} // namespace
} // namespace zendrel
