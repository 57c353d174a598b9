#include "TextDecode.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(TextDecode, BytesBecomeDisplayText) {
    struct Row {
        const char* name;
        std::string bytes, contentType, expected;
    } rows[] = {
        {"ASCII with every line end", "a\r\nb\nc\rd", "", "a\r\nb\nc\rd"},
        {"UTF-8 stays", "Zürich – 東京", "text/html; charset=iso-8859-1", "Zürich – 東京"},
        {"declared Latin-1", "caf\xe9", "text/html; charset=ISO-8859-1", "café"},
        {"declared in quotes", "caf\xe9", "text/html; charset=\"iso-8859-15\"", "café"},
        {"declared Windows-1252", "\x93quoted\x94 \x80", "text/plain;charset=windows-1252",
         "“quoted” €"},
        {"undeclared falls back to Windows-1252", "\x93quoted\x94 \xe9", "text/html", "“quoted” é"},
        {"unknown charset falls back", "\xe9", "text/html; charset=no-such-set", "é"},
        {"bytes Windows-1252 leaves open", "\x81\x8d", "", "\u0081\u008d"},
        {"NUL shows as its symbol", std::string("a\0b", 3), "", "a\u2400b"},
        {"NUL in invalid UTF-8", std::string("\xe9\0", 2), "", "é\u2400"},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeForDisplay(row.bytes, row.contentType), row.expected);
    }
}

TEST(TextDecode, DeclaredCharset) {
    EXPECT_EQ(declaredCharset("text/html; charset=UTF-8"), "utf-8");
    EXPECT_EQ(declaredCharset("text/html;charset='latin1'; q=1"), "latin1");
    EXPECT_EQ(declaredCharset("text/html"), "");
    EXPECT_EQ(declaredCharset(""), "");
}

} // namespace
} // namespace zendrel
