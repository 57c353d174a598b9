#include "TextDecode.h"

#include "GOwned.h"
#include "Text.h"

#include <algorithm>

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

// The bytes as UTF-8: unchanged when they are valid, else by the declared character set,
// else as Windows-1252.
std::string asUtf8(std::string_view bytes, std::string_view contentType) {
    if (g_utf8_validate_len(bytes.data(), bytes.size(), nullptr)) return std::string(bytes);
    const std::string charset = declaredCharset(contentType);
    if (!charset.empty() && charset != "utf-8" && charset != "utf8") {
        gsize written = 0;
        GError* error = nullptr;
        GText converted(g_convert(bytes.data(), static_cast<gssize>(bytes.size()), "UTF-8",
                                  charset.c_str(), nullptr, &written, &error));
        if (converted) return std::string(converted.get(), written);
        g_error_free(error);
    }
    return fromWindows1252(bytes);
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

std::string decodeForDisplay(std::string_view bytes, std::string_view contentType) {
    return withVisibleNuls(asUtf8(bytes, contentType));
}

} // namespace zendrel
