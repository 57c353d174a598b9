// Decoding of fetched bytes for display: always valid UTF-8 without NUL, and valid UTF-8
// input comes out unchanged but for its NULs, shown as their symbol. The markup a web view
// is shown for a page is valid UTF-8 without NUL as well, since the view takes it as a C
// string of UTF-8. The first line of the input is the declared content type.
#include "TextDecode.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include <glib.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t line = input.find('\n');
    const std::string contentType = line == std::string::npos ? "" : input.substr(0, line);
    const std::string bytes = line == std::string::npos ? input : input.substr(line + 1);
    const std::string shown = zendrel::decodeForDisplay(bytes, contentType);
    if (!g_utf8_validate_len(shown.data(), shown.size(), nullptr)) std::abort();
    if (shown.find('\0') != std::string::npos) std::abort();
    std::string withoutNuls = bytes;
    for (char& c : withoutNuls)
        if (c == '\0') c = ' ';
    if (g_utf8_validate_len(withoutNuls.data(), withoutNuls.size(), nullptr)) {
        std::string expected;
        for (char c : bytes)
            expected += c == '\0' ? std::string("\u2400") : std::string(1, c);
        if (shown != expected) std::abort();
    }
    const std::string markup = zendrel::pageMarkup(bytes, contentType);
    if (!g_utf8_validate_len(markup.data(), markup.size(), nullptr)) std::abort();
    if (markup.find('\0') != std::string::npos) std::abort();
    return 0;
}
