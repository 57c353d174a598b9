#include "Inet.h"

#include "Address.h"
#include "CookieLines.h"
#include "CurlLibrary.h"
#include "Failure.h"
#include "Text.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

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

[[noreturn]] void malformed() {
    throw Failure(failures::MalformedAddress, "URL is malformed");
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
        malformed();
    return url;
}

} // namespace

static_assert(failures::Cancelled == CURLE_ABORTED_BY_CALLBACK);
static_assert(failures::WorkingOffline == CURLE_COULDNT_CONNECT);

// Made at the first fetch, which loads the transfer library.
struct Inet::Handle {
    explicit Handle(const CurlLibrary& library) : api(library) {}
    const CurlLibrary& api;
    CURL* curl = api.easy_init();
    CURLM* multi = api.multi_init();
    ~Handle() {
        api.multi_cleanup(multi);
        api.easy_cleanup(curl);
    }

    // Runs the transfer to its end. While it waits, waiting keeps the program's windows
    // alive; its no ends the transfer as aborted.
    CURLcode perform(const std::function<bool()>& waiting) {
        if (!waiting) return api.easy_perform(curl);
        if (api.multi_add_handle(multi, curl) != CURLM_OK) return CURLE_FAILED_INIT;
        CURLcode code = CURLE_FAILED_INIT;
        for (int running = 1; running;) {
            if (api.multi_perform(multi, &running) != CURLM_OK) break;
            if (!running) {
                int left = 0;
                while (CURLMsg* message = api.multi_info_read(multi, &left))
                    if (message->msg == CURLMSG_DONE) code = message->data.result;
                break;
            }
            if (!waiting()) {
                code = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            // Short turns, so the windows are drawn and answer input without a lag one notices.
            api.multi_poll(multi, nullptr, 0, 10, nullptr);
        }
        api.multi_remove_handle(multi, curl);
        return code;
    }
};

Inet::Inet(const CurlLibrary* library) : library_(library) {
}

Inet::~Inet() = default;

std::string Inet::OpenURL(const std::string& address, int, const std::function<bool()>& waiting) {
    answeredDownload_ = false;
    if (!handle_) handle_ = std::make_unique<Handle>(library_ ? *library_ : curlLibrary());
    const CurlLibrary& api = handle_->api;
    CURL* curl = handle_->curl;
    if (!curl || !handle_->multi)
        throw Failure(CURLE_FAILED_INIT, api.easy_strerror(CURLE_FAILED_INIT));
    const std::string url = fetchable(trimmed(address));
    if (offline && schemeOf(url) != "file")
        throw Failure(failures::WorkingOffline, "Working offline");
    Transfer transfer;
    char message[CURL_ERROR_SIZE] = "";

    api.easy_reset(curl);
    // Every option is checked: a library that ignored one (an old libcurl knows no list of
    // protocols by name) would fetch without the limits and protocols this fetch is held to.
    const auto set = [&](CURLoption option, const char* name, auto value) {
        const CURLcode refused = api.easy_setopt(curl, option, value);
        if (refused != CURLE_OK)
            throw Failure(refused, std::string("The transfer library refused ") + name + " (" +
                                       api.easy_strerror(refused) + "), so nothing was fetched");
    };
    set(CURLOPT_DEFAULT_PROTOCOL, "CURLOPT_DEFAULT_PROTOCOL", "http");
    set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https,file");
    // Redirects are followed here, hop by hop, each with the view's cookies for its address;
    // curl's own following stays limited as well.
    set(CURLOPT_FOLLOWLOCATION, "CURLOPT_FOLLOWLOCATION", 0L);
    set(CURLOPT_REDIR_PROTOCOLS_STR, "CURLOPT_REDIR_PROTOCOLS_STR", "http,https");
    set(CURLOPT_MAXREDIRS, "CURLOPT_MAXREDIRS", maxRedirects);
    set(CURLOPT_CONNECTTIMEOUT, "CURLOPT_CONNECTTIMEOUT", connectSeconds);
    set(CURLOPT_LOW_SPEED_LIMIT, "CURLOPT_LOW_SPEED_LIMIT", 1L);
    set(CURLOPT_LOW_SPEED_TIME, "CURLOPT_LOW_SPEED_TIME", static_cast<long>(stallLimit.count()));
    set(CURLOPT_MAXFILESIZE_LARGE, "CURLOPT_MAXFILESIZE_LARGE", static_cast<curl_off_t>(maxBody));
    set(CURLOPT_ACCEPT_ENCODING, "CURLOPT_ACCEPT_ENCODING", "");
    set(CURLOPT_NOSIGNAL, "CURLOPT_NOSIGNAL", 1L);
    set(CURLOPT_USERAGENT, "CURLOPT_USERAGENT", "Zendrel/0.1");
    set(CURLOPT_ERRORBUFFER, "CURLOPT_ERRORBUFFER", message);
    set(CURLOPT_WRITEFUNCTION, "CURLOPT_WRITEFUNCTION", receive);
    set(CURLOPT_WRITEDATA, "CURLOPT_WRITEDATA", &transfer);
    set(CURLOPT_HEADERFUNCTION, "CURLOPT_HEADERFUNCTION", receiveHeader);
    set(CURLOPT_HEADERDATA, "CURLOPT_HEADERDATA", &transfer);

    const auto deadline = std::chrono::steady_clock::now() + totalLimit;
    std::string hop = url;
    CURLcode code = CURLE_OK;
    for (long redirects = 0;; ++redirects) {
        set(CURLOPT_URL, "CURLOPT_URL", hop.c_str());
        // A redirect leads only to the web, never to a local file.
        if (redirects > 0) set(CURLOPT_PROTOCOLS_STR, "CURLOPT_PROTOCOLS_STR", "http,https");
        // The limit holds for the whole fetch, its redirects included: the first hop has all of
        // it, each later one what the hops before it left.
        const auto left = redirects == 0 ? std::chrono::milliseconds(totalLimit)
                                         : std::chrono::ceil<std::chrono::milliseconds>(
                                               deadline - std::chrono::steady_clock::now());
        set(CURLOPT_TIMEOUT_MS, "CURLOPT_TIMEOUT_MS",
            std::max(1L, static_cast<long>(left.count())));
        const std::string cookies = cookiesFor ? cookieHeader(cookiesFor(hop)) : std::string();
        set(CURLOPT_COOKIE, "CURLOPT_COOKIE", cookies.empty() ? nullptr : cookies.c_str());
        transfer = Transfer{};
        transfer.shows = &shows;
        message[0] = '\0';
        code = handle_->perform(waiting);
        // A sign-in answered by a failing page is still a sign-in.
        if (cookiesSet && !transfer.setCookies.empty()) cookiesSet(hop, transfer.setCookies);
        if (code != CURLE_OK) break;
        long status = 0;
        api.easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        const char* next = nullptr;
        api.easy_getinfo(curl, CURLINFO_REDIRECT_URL, &next);
        if (!isRedirect(status) || !next) break;
        if (redirects == maxRedirects) {
            code = CURLE_TOO_MANY_REDIRECTS;
            std::snprintf(message, sizeof message, "Maximum (%ld) redirects followed",
                          maxRedirects);
            break;
        }
        hop = next;
    }
    api.easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // A download ends the fetch at its head (or the library does, for a length past the
    // limit), or has no body at all.
    answeredDownload_ =
        (code == CURLE_OK || code == CURLE_WRITE_ERROR || code == CURLE_FILESIZE_EXCEEDED) &&
        transfer.isDownload();
    if (answeredDownload_) {
        code = CURLE_OK;
        transfer.body.clear();
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) throw Failure(failures::Cancelled, "Cancelled");
    if (code == CURLE_URL_MALFORMAT) malformed();
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw Failure(CURLE_FILESIZE_EXCEEDED, "The page is larger than 64 MiB");
    if (code != CURLE_OK) throw Failure(code, message[0] ? message : api.easy_strerror(code));

    const char* type = nullptr;
    api.easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    contentType_ = type ? type : "";
    const char* landed = nullptr;
    api.easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &landed);
    effectiveAddress_ = landed ? landed : url;
    return std::move(transfer.body);
}

} // namespace zendrel
