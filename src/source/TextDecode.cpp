#include "TextDecode.h"

#include "GOwned.h"
#include "Text.h"

#include <algorithm>
#include <optional>

#include <glib.h>

namespace zendrel {
namespace {

void appendUtf8(std::string& out, unsigned code) {
    char buffer[6];
    const int n = g_unichar_to_utf8(static_cast<gunichar>(code), buffer);
    out.append(buffer, static_cast<std::size_t>(n));
}

// Windows-1252 for 0x80..0x9F; the five bytes it leaves open stand for themselves.
constexpr unsigned short cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

std::string fromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else if (byte < 0xA0)
            appendUtf8(out, cp1252High[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

std::string withVisibleNuls(std::string text) {
    if (text.find('\0') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size() + 16);
    for (char c : text) {
        if (c == '\0')
            out += "\u2400";
        else
            out += c;
    }
    return out;
}

// The bytes read as UTF-8 with NUL allowed: how many characters of more than one byte are
// well formed, and how many bytes belong to none. Each byte that belongs to none becomes
// U+FFFD in out, when given.
struct Utf8Reading {
    std::size_t multiByte = 0, invalid = 0;
};

Utf8Reading readUtf8(std::string_view bytes, std::string* out = nullptr) {
    Utf8Reading reading;
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            if (out) *out += bytes[i];
            ++i;
            continue;
        }
        const gunichar code =
            g_utf8_get_char_validated(bytes.data() + i, static_cast<gssize>(bytes.size() - i));
        if (code > 0x10FFFF) {
            ++reading.invalid;
            if (out) *out += "\uFFFD";
            ++i;
            continue;
        }
        char buffer[6];
        const auto length = static_cast<std::size_t>(g_unichar_to_utf8(code, buffer));
        ++reading.multiByte;
        if (out) out->append(bytes.data() + i, length);
        i += length;
    }
    return reading;
}

bool isUtf8Name(std::string_view charset) {
    return charset == "utf-8" || charset == "utf8";
}

// The bytes converted from a character set other than UTF-8, or nothing when they cannot be.
std::optional<std::string> converted(std::string_view bytes, const std::string& charset) {
    if (charset.empty() || isUtf8Name(charset)) return std::nullopt;
    gsize written = 0;
    GError* error = nullptr;
    GText text(g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8", charset.c_str(),
                         nullptr, &written, &error));
    if (!text) {
        g_error_free(error);
        return std::nullopt;
    }
    return std::string(text.get(), written);
}

// The bytes as UTF-8: unchanged when they are UTF-8; with U+FFFD for each stray byte when
// they are UTF-8 but for a few such bytes (no more than the well-formed characters of more
// than one byte) or declared UTF-8; else by the declared character set, else as
// Windows-1252.
std::string asUtf8(std::string_view bytes, std::string_view contentType) {
    const Utf8Reading reading = readUtf8(bytes);
    if (reading.invalid == 0) return std::string(bytes);
    const std::string charset = declaredCharset(contentType);
    if (isUtf8Name(charset) || reading.invalid <= reading.multiByte) {
        std::string out;
        out.reserve(bytes.size() + 2 * reading.invalid);
        readUtf8(bytes, &out);
        return out;
    }
    if (auto text = converted(bytes, charset)) return *text;
    return fromWindows1252(bytes);
}

// As a page is read: by the declared character set first, else as UTF-8 when it is that (a
// stray byte of declared UTF-8 as U+FFFD), else as Windows-1252.
std::string asDeclared(std::string_view bytes, std::string_view contentType) {
    const std::string charset = declaredCharset(contentType);
    if (auto text = converted(bytes, charset)) return *text;
    const Utf8Reading reading = readUtf8(bytes);
    if (reading.invalid == 0) return std::string(bytes);
    if (!isUtf8Name(charset)) return fromWindows1252(bytes);
    std::string out;
    out.reserve(bytes.size() + 2 * reading.invalid);
    readUtf8(bytes, &out);
    return out;
}

std::string escapedForMarkup(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '&':
            out += "&amp;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::string declaredCharset(std::string_view contentType) {
    const std::string lower = lowercase(contentType);
    const auto at = lower.find("charset=");
    if (at == std::string::npos) return {};
    std::string charset = lower.substr(at + 8);
    charset = charset.substr(0, charset.find_first_of(";, \t"));
    charset.erase(std::remove(charset.begin(), charset.end(), '"'), charset.end());
    charset.erase(std::remove(charset.begin(), charset.end(), '\''), charset.end());
    return charset;
}

std::string pageMarkup(std::string_view bytes, std::string_view contentType) {
    std::string text = asDeclared(bytes, contentType);
    for (std::size_t at = text.find('\0'); at != std::string::npos; at = text.find('\0', at))
        text.replace(at, 1, "\uFFFD");
    const std::string type = lowercase(trimmed(contentType.substr(0, contentType.find(';'))));
    if (type.rfind("text/", 0) != 0 || type == "text/html") return text;
    return "<!DOCTYPE html><html><head><meta charset='utf-8'></head><body><pre "
           "style='word-wrap: break-word; white-space: pre-wrap'>" +
           escapedForMarkup(text) + "</pre></body></html>";
}

std::string decodeForDisplay(std::string_view bytes, std::string_view contentType) {
    return withVisibleNuls(asUtf8(bytes, contentType));
}

} // namespace zendrel
