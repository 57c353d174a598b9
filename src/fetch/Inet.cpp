#include "Inet.h"

#include "Address.h"
#include "CookieLines.h"
#include "CurlLibrary.h"
#include "Failure.h"
#include "LoopSource.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string_view>

#include <glib-unix.h>

namespace zendrel {
namespace {

constexpr long connectSeconds = 15;
constexpr long maxRedirects = 20;

// A redirect the fetch follows, as the view follows it: a GET of the new address.
bool isRedirect(long status) {
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

struct Transfer {
    std::string body;
    bool tooLarge = false;
    std::vector<std::string> setCookies; // the Set-Cookie headers of the answer
    // What the answer's head says it is, and whether that makes it a download.
    long status = 0;
    std::string type;
    bool attachment = false;
    const std::function<bool(const std::string&)>* shows = nullptr;

    // An answer without a type is one the view looks at itself, as a page.
    bool isDownload() const {
        return shows && *shows && !isRedirect(status) &&
               (attachment || (!type.empty() && !(*shows)(type)));
    }
};

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// The value of a header line when it is the named header (name in lower case), blanks and
// parameters taken away.
std::optional<std::string> headerValue(std::string_view line, std::string_view name) {
    if (line.size() <= name.size() || lowered(line.substr(0, name.size())) != name ||
        line[name.size()] != ':')
        return std::nullopt;
    std::string_view value = line.substr(name.size() + 1);
    value = value.substr(0, value.find(';'));
    const std::size_t first = value.find_first_not_of(" \t\r\n");
    const std::size_t last = value.find_last_not_of(" \t\r\n");
    if (first == std::string_view::npos) return std::string();
    return lowered(value.substr(first, last - first + 1));
}

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // A download is not the fetch's: it ends at the first byte of its body.
    if (transfer->isDownload()) return 0;
    // Counted after decoding, so a small compressed body cannot inflate past the limit.
    if (transfer->body.size() + bytes > Inet::maxBody) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::size_t receiveHeader(char* data, std::size_t size, std::size_t count, void* user) {
    const std::size_t bytes = size * count;
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, bytes);
    if (auto cookie = setCookieValue(line)) transfer->setCookies.push_back(std::move(*cookie));
    if (line.rfind("HTTP/", 0) == 0) {
        // The head of an answer, interim or final, begins.
        const std::size_t code = line.find(' ');
        transfer->status =
            code == std::string_view::npos ? 0 : std::strtol(line.data() + code + 1, nullptr, 10);
        transfer->type.clear();
        transfer->attachment = false;
    } else if (auto type = headerValue(line, "content-type")) {
        transfer->type = *type;
    } else if (auto disposition = headerValue(line, "content-disposition")) {
        transfer->attachment = *disposition == "attachment";
    }
    return bytes;
}

static_assert(failures::MalformedAddress == CURLE_URL_MALFORMAT);

// curl's own words for it, whether this component or curl found the address malformed.
Failure malformedAddress() {
    return Failure(failures::MalformedAddress, "URL is malformed");
}

// The address as curl is to fetch it. A text without a scheme is a web address; a web
// address with no host, as a local path read as one would have, is malformed, and is never
// looked up as a host name.
std::string fetchable(std::string_view address) {
    const auto separator = address.find("://");
    std::string url = separator == std::string_view::npos ? "http://" + std::string(address)
                                                          : std::string(address);
    const std::size_t host = url.find("://") + 3;
    if (isWebAddress(url) &&
        (host >= url.size() || url[host] == '/' || url[host] == '?' || url[host] == '#'))
        throw malformedAddress();
    return url;
}

static_assert(failures::Cancelled == CURLE_ABORTED_BY_CALLBACK);
static_assert(failures::WorkingOffline == CURLE_COULDNT_CONNECT);

// Every option is checked: a library that ignored one (an old libcurl knows no list of
// protocols by name) would fetch without the limits and protocols this fetch is held to.
template <typename Value>
void setOption(const CurlLibrary& api, CURL* curl, CURLoption option, const char* name,
               Value value) {
    const CURLcode refused = api.easy_setopt(curl, option, value);
    if (refused != CURLE_OK)
        throw Failure(refused, std::string("The transfer library refused ") + name + " (" +
                                   api.easy_strerror(refused) + "), so nothing was fetched");
}

} // namespace

// Made at the first fetch, which loads the transfer library: one transfer, driven by curl's
// multi interface from the main loop. Each socket curl watches is a descriptor source and its
// next timeout a timeout source, both owned here, so none outlives the component.
struct Inet::Handle {
    Handle(const CurlLibrary& library, Inet& owner) : api(library), inet(owner) {
        if (!multi) return;
        api.multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, onSocket);
        api.multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
        api.multi_setopt(multi, CURLMOPT_TIMERFUNCTION, onTimer);
        api.multi_setopt(multi, CURLMOPT_TIMERDATA, this);
    }
    ~Handle() {
        remove();
        if (multi) api.multi_cleanup(multi);
        if (curl) api.easy_cleanup(curl);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    const CurlLibrary& api;
    Inet& inet;
    CURL* curl = api.easy_init();
    CURLM* multi = api.multi_init();
    bool added = false; // the transfer is in the multi interface's hands
    struct Watch {
        LoopSource source;
        int what; // what curl waits for: CURL_POLL_IN, CURL_POLL_OUT or both
    };
    std::map<curl_socket_t, Watch> sockets;
    LoopSource timer;

    void add() {
        const CURLMcode code = api.multi_add_handle(multi, curl);
        if (code != CURLM_OK)
            throw Failure(CURLE_FAILED_INIT, api.easy_strerror(CURLE_FAILED_INIT));
        added = true;
    }
    void remove() {
        if (added) api.multi_remove_handle(multi, curl);
        added = false;
    }

    // Lets curl do what a socket, or its timeout, is ready for; a transfer that ended there
    // goes to the component.
    void act(curl_socket_t socket, int events) {
        int running = 0;
        CURLcode ended = CURLE_OK;
        bool done = api.multi_socket_action(multi, socket, events, &running) != CURLM_OK;
        if (done) ended = CURLE_FAILED_INIT;
        int left = 0;
        while (CURLMsg* message = api.multi_info_read(multi, &left))
            if (message->msg == CURLMSG_DONE && message->easy_handle == curl) {
                ended = message->data.result;
                done = true;
                break;
            }
        if (!done) return;
        remove();
        inet.hopEnded(ended);
    }

    static int onSocket(CURL*, curl_socket_t socket, int what, void* self, void*) {
        auto& handle = *static_cast<Handle*>(self);
        if (what == CURL_POLL_REMOVE) {
            handle.sockets.erase(socket);
            return 0;
        }
        unsigned condition = G_IO_ERR | G_IO_HUP;
        if ((what & CURL_POLL_IN) != 0) condition |= G_IO_IN;
        if ((what & CURL_POLL_OUT) != 0) condition |= G_IO_OUT;
        handle.sockets[socket] = Watch{
            LoopSource(g_unix_fd_add(socket, GIOCondition(condition), onReady, &handle)), what};
        return 0;
    }
    static gboolean onReady(gint socket, GIOCondition condition, gpointer self) {
        auto& handle = *static_cast<Handle*>(self);
        const auto watch = handle.sockets.find(socket);
        const int wanted = watch == handle.sockets.end() ? CURL_POLL_INOUT : watch->second.what;
        int events = 0;
        if ((condition & G_IO_IN) != 0) events |= CURL_CSELECT_IN;
        if ((condition & G_IO_OUT) != 0) events |= CURL_CSELECT_OUT;
        // A socket in trouble is read or written as curl wanted, so that curl finds out what
        // the trouble is (a reset is a failure to receive) as it does on its own.
        if ((condition & (G_IO_ERR | G_IO_HUP)) != 0) {
            if ((wanted & CURL_POLL_IN) != 0) events |= CURL_CSELECT_IN;
            if ((wanted & CURL_POLL_OUT) != 0) events |= CURL_CSELECT_OUT;
        }
        handle.act(socket, events);
        // A source that curl dropped meanwhile is gone already; what it returns is not read.
        return G_SOURCE_CONTINUE;
    }
    static int onTimer(CURLM*, long milliseconds, void* self) {
        auto& handle = *static_cast<Handle*>(self);
        handle.timer.reset();
        if (milliseconds >= 0)
            handle.timer =
                LoopSource(g_timeout_add(static_cast<guint>(milliseconds), onTimeout, &handle));
        return 0;
    }
    static gboolean onTimeout(gpointer self) {
        auto& handle = *static_cast<Handle*>(self);
        handle.timer.removedByItself();
        handle.act(CURL_SOCKET_TIMEOUT, 0);
        return G_SOURCE_REMOVE;
    }
};

// One fetch: its address, the hop under way and what the answers brought so far. The replies
// of the view's cookies hold it weakly: one that comes after the fetch has ended finds nothing.
struct Inet::Fetch {
    Answered answered;
    std::string url;
    std::string hop;
    long redirects = 0;
    std::chrono::steady_clock::time_point deadline;
    Transfer transfer;
    std::string cookies;
    char message[CURL_ERROR_SIZE] = "";
    std::optional<InetAnswer> answer; // set once the fetch has ended, until it is delivered
};

Inet::Inet(const CurlLibrary* library) : library_(library) {
}

Inet::~Inet() {
    // The transfer leaves curl's hands before what it writes into goes.
    if (handle_) handle_->remove();
}

bool Inet::busy() const {
    return fetch_ != nullptr;
}

// Whether a reply belongs to the fetch under way: a fetch that ended, or whose component has
// gone, is found ended before the component is looked at.
bool Inet::live(const std::weak_ptr<Fetch>& fetch) const {
    const std::shared_ptr<Fetch> held = fetch.lock();
    return held && !held->answer && held == fetch_;
}

void Inet::OpenURL(const std::string& address, int, Answered answered) {
    if (handle_) handle_->remove();
    answerCall_.reset();
    fetch_ = std::make_shared<Fetch>();
    fetch_->answered = std::move(answered);
    answeredDownload_ = false;
    try {
        if (!handle_)
            handle_ = std::make_unique<Handle>(library_ ? *library_ : curlLibrary(), *this);
        const CurlLibrary& api = handle_->api;
        CURL* curl = handle_->curl;
        if (!curl || !handle_->multi)
            throw Failure(CURLE_FAILED_INIT, api.easy_strerror(CURLE_FAILED_INIT));
        fetch_->url = fetchable(trimmed(address));
        if (offline && schemeOf(fetch_->url) != "file")
            throw Failure(failures::WorkingOffline, "Working offline");

        api.easy_reset(curl);
        const auto set = [&](CURLoption option, const char* name, auto value) {
            setOption(api, curl, option, name, value);
        };
        set(CURLOPT_DEFAULT_PROTOCOL, "CURLOPT_DEFAULT_PROTOCOL", "http");
        set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https,file");
        // Redirects are followed here, hop by hop, each with the view's cookies for its
        // address; curl's own following stays limited as well.
        set(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 0L);
        set(CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR", "http,https");
        set(CURLOPT_MAXREDIRS, "CURLOPT_MAXREDIRS", maxRedirects);
        set(CURLOPT_CONNECTTIMEOUT, "CURLOPT_CONNECTTIMEOUT", connectSeconds);
        set(CURLOPT_LOW_SPEED_LIMIT, "CURLOPT_LOW_SPEED_LIMIT", 1L);
        set(CURLOPT_LOW_SPEED_TIME, "CURLOPT_LOW_SPEED_TIME",
            static_cast<long>(stallLimit.count()));
        set(CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE",
            static_cast<curl_off_t>(maxBody));
        set(CURLOPT_ACCEPT_ENCODING, "CURLOPT_ACCEPT_ENCODING", "");
        set(CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL", 1L);
        set(CURLOPT_USERAGENT, "CURLOPT_USERAGENT", "Zendrel/0.1");
        set(CURLOPT_ERRORBUFFER, "CURLOPT_ERRORBUFFER", fetch_->message);
        set(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", receive);
        set(CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", &fetch_->transfer);
        set(CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION", receiveHeader);
        set(CURLOPT_HEADERDATA, "CURLOPT_HEADERDATA", &fetch_->transfer);
        fetch_->deadline = std::chrono::steady_clock::now() + totalLimit;
        fetch_->hop = fetch_->url;
    } catch (const Failure& failure) {
        finish(InetAnswer{{}, failure});
        return;
    }
    startHop();
}

// Each hop first asks the view for the cookies it would send there.
void Inet::startHop() {
    if (!cookiesFor) {
        sendHop({});
        return;
    }
    const std::weak_ptr<Fetch> fetch = fetch_;
    cookiesFor(fetch_->hop, [this, fetch](const std::vector<Cookie>& cookies) {
        if (live(fetch)) sendHop(cookies);
    });
}

void Inet::sendHop(const std::vector<Cookie>& cookies) {
    Fetch& fetch = *fetch_;
    try {
        const CurlLibrary& api = handle_->api;
        CURL* curl = handle_->curl;
        const auto set = [&](CURLoption option, const char* name, auto value) {
            setOption(api, curl, option, name, value);
        };
        set(CURLOPT_URL, "CURLOPT_URL", fetch.hop.c_str());
        // A redirect leads only to the web, never to a local file.
        if (fetch.redirects > 0) set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https");
        // The limit holds for the whole fetch, its redirects included: the first hop has all
        // of it, each later one what the hops before it left.
        const auto left = fetch.redirects == 0
                              ? std::chrono::milliseconds(totalLimit)
                              : std::chrono::ceil<std::chrono::milliseconds>(
                                    fetch.deadline - std::chrono::steady_clock::now());
        set(CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS",
            std::max(1L, static_cast<long>(left.count())));
        fetch.cookies = cookieHeader(cookies);
        set(CURLOPT_COOKIE, "CURLOPT_COOKIE",
            fetch.cookies.empty() ? nullptr : fetch.cookies.c_str());
        fetch.transfer = Transfer{};
        fetch.transfer.shows = &shows;
        fetch.message[0] = '\0';
        handle_->add();
    } catch (const Failure& failure) {
        finish(InetAnswer{{}, failure});
    }
}

// A sign-in answered by a failing page is still a sign-in: what a hop set is handed on
// before anything else, and kept before the next hop asks for its cookies.
void Inet::hopEnded(int code) {
    std::vector<std::string> set = std::move(fetch_->transfer.setCookies);
    if (!cookiesSet || set.empty()) {
        afterHop(code);
        return;
    }
    const std::weak_ptr<Fetch> fetch = fetch_;
    const std::string hop = fetch_->hop;
    cookiesSet(hop, set, [this, fetch, code] {
        if (live(fetch)) afterHop(code);
    });
}

void Inet::afterHop(int code) {
    Fetch& fetch = *fetch_;
    if (code == CURLE_OK) {
        const CurlLibrary& api = handle_->api;
        long status = 0;
        api.easy_getinfo(handle_->curl, CURLINFO_RESPONSE_CODE, &status);
        const char* next = nullptr;
        api.easy_getinfo(handle_->curl, CURLINFO_REDIRECT_URL, &next);
        if (isRedirect(status) && next) {
            if (fetch.redirects < maxRedirects) {
                fetch.hop = next;
                ++fetch.redirects;
                startHop();
                return;
            }
            code = CURLE_TOO_MANY_REDIRECTS;
            std::snprintf(fetch.message, sizeof fetch.message, "Maximum (%ld) redirects followed",
                          maxRedirects);
        }
    }
    finish(ended(code));
}

void Inet::Cancel() {
    if (!fetch_ || fetch_->answer) return;
    // What the hop under way had set is still handed on, as with any hop that ended.
    if (handle_ && handle_->added && cookiesSet && !fetch_->transfer.setCookies.empty())
        cookiesSet(fetch_->hop, fetch_->transfer.setCookies, [] {});
    finish(ended(CURLE_ABORTED_BY_CALLBACK));
}

// What a fetch that ended with curl's code brought.
InetAnswer Inet::ended(int ending) {
    Fetch& fetch = *fetch_;
    auto code = static_cast<CURLcode>(ending);
    // A download ends the fetch at its head (or the library does, for a length past the
    // limit), or has no body at all.
    answeredDownload_ =
        (code == CURLE_OK || code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) &&
        fetch.transfer.isDownload();
    if (answeredDownload_) {
        code = CURLE_OK;
        fetch.transfer.body.clear();
    }
    const CurlLibrary& api = handle_->api;
    if (code == CURLE_ABORTED_BY_CALLBACK) return {{}, Failure(failures::Cancelled, "Cancelled")};
    if (code == CURLE_URL_MALFORMAT) return {{}, malformedAddress()};
    if (fetch.transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return {{}, Failure(CURLE_FILESIZE_EXCEEDED, "The page is larger than 64 MiB")};
    if (code != CURLE_OK)
        return {{}, Failure(code, fetch.message[0] ? fetch.message : api.easy_strerror(code))};

    const char* type = nullptr;
    api.easy_getinfo(handle_->curl, CURLINFO_CONTENT_TYPE, &type);
    contentType_ = type ? type : "";
    const char* landed = nullptr;
    api.easy_getinfo(handle_->curl, CURLINFO_EFFECTIVE_URL, &landed);
    effectiveAddress_ = landed ? landed : fetch.url;
    return {std::move(fetch.transfer.body), std::nullopt};
}

// The answer waits for the main loop, so it never comes inside the call that started the
// fetch, nor inside one of curl's.
void Inet::finish(InetAnswer answer) {
    if (handle_) {
        handle_->remove();
        handle_->api.easy_setopt(handle_->curl, CURLOPT_ERRORBUFFER, nullptr);
    }
    fetch_->answer = std::move(answer);
    answerCall_ = LoopSource(g_idle_add_full(G_PRIORITY_DEFAULT, onAnswer, this, nullptr));
}

gboolean Inet::onAnswer(gpointer self) {
    auto& inet = *static_cast<Inet*>(self);
    inet.answerCall_.removedByItself();
    const std::shared_ptr<Fetch> fetch = std::move(inet.fetch_);
    InetAnswer answer = std::move(*fetch->answer);
    const Answered answered = std::move(fetch->answered);
    // The component may be gone once this returns, or fetching again.
    answered(std::move(answer));
    return G_SOURCE_REMOVE;
}

} // namespace zendrel
