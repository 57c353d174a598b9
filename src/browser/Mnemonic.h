#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// A caption with '&' before its access key ("Fo&ward") as a GTK mnemonic ("Fo_ward").
// "&&" stands for a literal ampersand, and a literal underscore is doubled.
inline std::string mnemonic(std::string_view caption) {
    std::string out;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        const char c = caption[i];
        if (c == '&' && i + 1 < caption.size() && caption[i + 1] == '&') {
            out += '&';
            ++i;
        } else if (c == '&') {
            out += '_';
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace zendrel
