// Reading guide: src/nopictures is picture-free browsing. Inet.cpp is the transfer component
// that fetches the text behind an address; FetchWait.cpp keeps the windows drawn while it
// waits and offers Cancel; PageCopy.cpp writes the local copy.
#pragma once

#include "Cookie.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zendrel {

struct CurlLibrary;

// The transfer component of one browser window: one blocking fetch at a time, on libcurl.
class Inet {
  public:
    // A component on the given calls of the transfer library, by default the library loaded
    // at the first fetch.
    explicit Inet(const CurlLibrary* library = nullptr);
    ~Inet();
    Inet(const Inet&) = delete;
    Inet& operator=(const Inet&) = delete;

    // Returns the whole body behind the address, bytes exactly as they came. Blanks around
    // the address are ignored and an address without a scheme is fetched as http. Only
    // http, https and file are spoken, and redirects lead only to http and https. A failure
    // carries curl's code and message ("URL is malformed" for a malformed address). A fetch
    // whose options the library refuses (its limits, the protocols it may speak) fails so,
    // with the option named, and sends nothing.
    // The call returns only when the fetch is over; while it waits on the network it calls
    // waiting every few milliseconds, and ends the fetch as "Cancelled" once that says no.
    std::string OpenURL(const std::string& address, int dataType = 0,
                        const std::function<bool()>& waiting = {});

    // Where a fetch finds the cookies to send to each address it asks for, a redirect's
    // included, and leaves the Set-Cookie headers of each answer with the address that sent
    // them; without them it sends and keeps none.
    std::function<std::vector<Cookie>(const std::string& url)> cookiesFor;
    std::function<void(const std::string& url, const std::vector<std::string>& setCookies)>
        cookiesSet;

    // Whether the view shows an answer of a content type (a MIME type in lower case, without
    // parameters). When set, an answer it does not show, or one marked as an attachment, is a
    // download, not a page: the fetch ends at its headers and returns "", and
    // answeredDownload() says so. Unset, every answer is fetched whole.
    std::function<bool(const std::string& type)> shows;
    bool answeredDownload() const { return answeredDownload_; }

    // The content type that the last successful fetch declared, or "".
    const std::string& contentType() const { return contentType_; }
    // The address that the last successful fetch ended at, after its redirects.
    const std::string& effectiveAddress() const { return effectiveAddress_; }

    // Working offline: no fetch leaves the machine, only local files are read.
    bool offline = false;
    // The longest one fetch may take, however steadily its server sends.
    std::chrono::seconds totalLimit{120};
    // How long a fetch may go on at fewer than 1 byte a second before it gives up.
    std::chrono::seconds stallLimit{30};

    static constexpr std::size_t maxBody = 64u << 20;

  private:
    struct Handle;
    const CurlLibrary* library_;
    std::unique_ptr<Handle> handle_;
    std::string contentType_;
    std::string effectiveAddress_;
    bool answeredDownload_ = false;
};

} // namespace zendrel
