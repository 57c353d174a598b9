// Address normalisation of the web view: never crashes, and what it accepts is loadable.
#include "Address.h"
#include "Failure.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    zendrel::schemeOf(text);
    // An absolute address has a scheme and only printable ASCII without blanks or quotes.
    if (zendrel::isAbsoluteAddress(text)) {
        if (zendrel::schemeOf(text).empty()) std::abort();
        for (char c : text)
            if (c <= ' ' || c >= 0x7F || c == '"' || c == '<' || c == '>') std::abort();
    }
    try {
        const std::string address = zendrel::loadableAddress(text);
        if (address.empty()) std::abort();
        for (char c : address)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
        const std::string scheme = zendrel::schemeOf(address);
        if (scheme != "http" && scheme != "https" && scheme != "file" && scheme != "about" &&
            scheme != "data")
            std::abort();
    } catch (const zendrel::Failure& failure) {
        if (failure.description().empty()) std::abort();
    }
    return 0;
}
