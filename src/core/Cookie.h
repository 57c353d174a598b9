#pragma once

// One cookie as the view and the program's own fetch share it.
#include <cstdint>
#include <string>

namespace zendrel {

// When a cookie goes with a navigation that comes from another site: always, on a top-level
// navigation, or never.
enum class SameSite { None, Lax, Strict };

struct Cookie {
    std::string name, value; // a cookie without a name is sent as its value alone
    std::string domain;      // a host, or ".example.org" for the domain and its subdomains
    std::string path = "/";
    bool secure = false, httpOnly = false;
    std::int64_t expires = 0; // seconds since 1970, or 0 for a cookie of this session
    SameSite sameSite = SameSite::Lax;

    bool operator==(const Cookie&) const = default;
};

} // namespace zendrel
