// Reading guide: src/nopictures is picture-free browsing. Inet.cpp is the transfer component
// that fetches the text behind an address; PageCopy.cpp writes the local copy the view shows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zendrel {

// The transfer component of one browser window: one blocking fetch at a time, on libcurl.
class Inet {
  public:
    Inet();
    ~Inet();
    Inet(const Inet&) = delete;
    Inet& operator=(const Inet&) = delete;

    // Returns the whole body behind the address, bytes exactly as they came. Blanks around
    // the address are ignored and an address without a scheme is fetched as http. Only
    // http, https and file are spoken, and redirects lead only to http and https. A failure
    // carries curl's code and message ("URL is malformed" for a malformed address).
    std::string OpenURL(const std::string& address, int dataType = 0);

    // The content type that the last successful fetch declared, or "".
    const std::string& contentType() const { return contentType_; }

    static constexpr std::size_t maxBody = 64u << 20;

  private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    std::string contentType_;
};

} // namespace zendrel
