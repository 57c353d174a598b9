#include "EngineAddress.h"

#include "GOwned.h"

#include <webkit2/webkit2.h>

namespace zendrel {

std::string engineAddress(const std::string& address) {
    // The request reads its text as Latin-1, where the view reads a loaded address as UTF-8:
    // bytes outside ASCII are percent-encoded first, as the engine encodes them itself.
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string ascii;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ascii += c;
            continue;
        }
        ascii += '%';
        ascii += hex[byte >> 4];
        ascii += hex[byte & 0x0F];
    }
    GOwned<WebKitURIRequest> request(webkit_uri_request_new(ascii.c_str()));
    const char* spelled = webkit_uri_request_get_uri(request.get());
    return spelled && *spelled ? spelled : address;
}

} // namespace zendrel
