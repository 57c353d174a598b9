// Reading guide: src/fetch is the transfer component that picture-free browsing and View Source
// fetch through. Inet.cpp fetches the text behind an address on curl's multi interface from the
// main loop; CurlLibrary.cpp loads curl at the first fetch; CookieLines.cpp reads and writes the
// cookie lines; FetchWait.cpp is the program's wait for a fetch (input held, the box with Cancel
// after a while).
#pragma once

#include "Cookie.h"
#include "Failure.h"
#include "LoopSource.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zendrel {

struct CurlLibrary;

// What one fetch brought: the whole body, or the failure that ended it.
struct InetAnswer {
    std::string body;
    std::optional<Failure> failure;

    // The body, or the failure thrown, so that a handler's steps read as with a call that
    // returns the text.
    std::string take() {
        if (failure) throw *failure;
        return std::move(body);
    }
};

// The transfer component of one browser window: one fetch at a time on libcurl, driven from
// the main loop (curl's sockets and timers are the loop's sources), never blocking it.
class Inet {
  public:
    // A component on the given calls of the transfer library, by default the library loaded
    // at the first fetch.
    explicit Inet(const CurlLibrary* library = nullptr);
    // A fetch under way ends with the component, unanswered.
    ~Inet();
    Inet(const Inet&) = delete;
    Inet& operator=(const Inet&) = delete;

    using Answered = std::function<void(InetAnswer answer)>;

    // Starts fetching the whole body behind the address, bytes exactly as they come; answered
    // is called once, from the main loop and never inside this call, with the body or the
    // failure. Blanks around the address are ignored and an address without a scheme is
    // fetched as http. Only http, https and file are spoken, and redirects lead only to http
    // and https. A failure carries curl's code and message ("URL is malformed" for a malformed
    // address). A fetch whose options the library refuses (its limits, the protocols it may
    // speak) fails so, with the option named, and sends nothing. A fetch started while another
    // is under way replaces it; the earlier one is never answered.
    void OpenURL(const std::string& address, int dataType, Answered answered);
    // Ends the fetch under way: it is answered "Cancelled". Nothing under way, nothing happens.
    void Cancel();
    bool busy() const;

    // Where a fetch finds the cookies to send to each address it asks for, a redirect's
    // included (given to reply, at once or later), and leaves the Set-Cookie headers of each
    // answer with the address that sent them (done once they are kept, before the next hop
    // asks for its own); without them it sends and keeps none. A reply that comes after its
    // fetch has ended is dropped.
    using CookieReply = std::function<void(std::vector<Cookie> cookies)>;
    std::function<void(const std::string& url, CookieReply reply)> cookiesFor;
    std::function<void(const std::string& url, const std::vector<std::string>& setCookies,
                       std::function<void()> done)>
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
    struct Fetch;
    void startHop();
    void sendHop(const std::vector<Cookie>& cookies);
    void hopEnded(int code);
    void afterHop(int code);
    void finish(InetAnswer answer);
    InetAnswer ended(int code);
    bool live(const std::weak_ptr<Fetch>& fetch) const;
    static gboolean onAnswer(gpointer self);

    const CurlLibrary* library_;
    std::unique_ptr<Handle> handle_;
    std::shared_ptr<Fetch> fetch_; // the fetch under way; its late replies hold it weakly
    LoopSource answerCall_;        // the call that hands over the answer of a fetch that ended
    std::string contentType_;
    std::string effectiveAddress_;
    bool answeredDownload_ = false;
};

} // namespace zendrel
