/*
 * Turns a server's bytes into UTF-8 text in two ways and checks both. decodeForDisplay, for
 * reading the text as text, trusts the bytes first: what looks like UTF-8 beats the declared set.
 * pageMarkup, for a view that renders the page, trusts the declaration first and wraps plain text
 * in a page of its own. Both fall back to Windows-1252 when the set is unknown, and
 * declaredCharset reads the set out of a content type.
 */
#include "TextDecode.h"

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// Mostly valid UTF-8 stays UTF-8, with U+FFFD for each stray byte, as long as the stray bytes do
// not outnumber the multi-byte characters. Two characters and the two bytes of a cut third one
// still pass; three stray bytes against one ü do not, and that ü then comes out as two
// Windows-1252 letters. A declared utf-8 holds even with three stray bytes to one character.
TEST(TextDecode, BytesBecomeDisplayText) {
    struct Row {
        const char* name;
        // Bytes holding a NUL are built with an explicit length, since a string made from a plain
        // literal would end at the NUL; the length must be changed along with the text.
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
        {"a NUL leaves UTF-8 UTF-8", std::string("h\xc3\xa9llo w\xc3\xb6rld\0 end", 18), "",
         "héllo wörld\u2400 end"},
        {"declared UTF-8 with stray bytes at its end", "Zürich\xff\xfe\x80",
         "text/html; charset=utf-8", "Zürich\uFFFD\uFFFD\uFFFD"},
        {"undeclared UTF-8 with fewer stray bytes than characters", "東京 \x93 ü", "",
         "東京 \uFFFD ü"},
        {"UTF-8 with a stray byte beats the declared set", "東京 \xe9",
         "text/html; charset=iso-8859-1", "東京 \uFFFD"},
        {"a cut character at the end", "üü\xe6\x9d", "", "üü\uFFFD\uFFFD"},
        {"an encoded surrogate is no UTF-8", "ü\xed\xa0\x80üü", "", "ü\uFFFD\uFFFD\uFFFDüü"},
        {"more stray bytes than characters: not UTF-8", "\xe9t\xe9 \xe0 ü", "", "été à Ã¼"},
        {"empty", "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(decodeForDisplay(row.bytes, row.contentType), row.expected);
    }
}

TEST(TextDecode, BytesBecomeThePageAViewIsShown) {
    // Must match the wrapper pageMarkup writes character for character, because the rows below
    // compare whole strings.
    const std::string pre = "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body><pre "
                            "style='word-wrap: break-word; white-space: pre-wrap'>";
    const std::string end = "</pre></body></html>";
    struct Row {
        // The type decides between markup and text whatever its letter case: Text/Plain and
        // text/css are escaped and wrapped, while XHTML and an empty type pass as markup. A NUL
        // becomes U+FFFD here, not the visible symbol of the display text.
        const char* name;
        std::string bytes, contentType, expected;
    } rows[] = {
        {"HTML as it came", "<p>a</p>\r\n", "text/html", "<p>a</p>\r\n"},
        {"declared Latin-1", "caf\xe9", "text/html; charset=iso-8859-1", "café"},
        // A page is read as declared, even where its bytes would pass for UTF-8 as well.
        {"declared wins over valid UTF-8", "\xc3\xa9", "text/html; charset=iso-8859-1", "Ã©"},
        {"undeclared UTF-8", "Zürich", "text/html", "Zürich"},
        {"undeclared and invalid", "\x93q\x94", "", "“q”"},
        {"unknown charset falls back", "\xe9", "text/html; charset=no-such-set", "é"},
        {"NUL as the parser reads it", std::string("a\0b", 3), "text/html", "a\uFFFDb"},
        {"plain text is escaped", "<script>&</script>", "text/plain",
         pre + "&lt;script&gt;&amp;&lt;/script&gt;" + end},
        {"plain text by its charset", "\xe9", "Text/Plain; charset=iso-8859-1", pre + "é" + end},
        {"other text types are text", "a<b", "text/css", pre + "a&lt;b" + end},
        {"XHTML stays markup", "<p/>", "application/xhtml+xml", "<p/>"},
        {"no type stays markup", "<p/>", "", "<p/>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(pageMarkup(row.bytes, row.contentType), row.expected);
    }
}

TEST(TextDecode, DeclaredCharset) {
    // The name comes back in lower case, without quotes and without the parameters that follow it;
    // an empty answer means that none was declared.
    EXPECT_EQ(declaredCharset("text/html; charset=UTF-8"), "utf-8");
    EXPECT_EQ(declaredCharset("text/html;charset='latin1'; q=1"), "latin1");
    EXPECT_EQ(declaredCharset("text/html"), "");
    EXPECT_EQ(declaredCharset(""), "");
}

} // namespace
} // namespace zendrel
