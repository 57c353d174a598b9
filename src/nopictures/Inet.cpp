#include "Inet.h"

#include "Address.h"
#include "Failure.h"
#include "Text.h"

#include <string_view>

#include <curl/curl.h>

namespace zendrel {
namespace {

constexpr long connectSeconds = 15;
constexpr long stallSeconds = 30; // fewer than 1 byte a second for this long gives up

struct Transfer {
    std::string body;
    bool tooLarge = false;
};

std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    // Counted after decoding, so a small compressed body cannot inflate past the limit.
    if (transfer->body.size() + bytes > Inet::maxBody) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, bytes);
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

struct Inet::Handle {
    CURL* curl = curl_easy_init();
    ~Handle() { curl_easy_cleanup(curl); }
};

Inet::Inet() : handle_(std::make_unique<Handle>()) {
}

Inet::~Inet() = default;

std::string Inet::OpenURL(const std::string& address, int) {
    CURL* curl = handle_->curl;
    if (!curl) throw Failure(CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT));
    const std::string url = fetchable(trimmed(address));
    Transfer transfer;
    char message[CURL_ERROR_SIZE] = "";

    curl_easy_reset(curl);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https,file");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 20L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, connectSeconds);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, stallSeconds);
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody));
    curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Zendrel/0.1");
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, message);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);

    const CURLcode code = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    if (code == CURLE_URL_MALFORMAT) malformed();
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        throw Failure(CURLE_FILESIZE_EXCEEDED, "The page is larger than 64 MiB");
    if (code != CURLE_OK) throw Failure(code, message[0] ? message : curl_easy_strerror(code));

    const char* type = nullptr;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type);
    contentType_ = type ? type : "";
    return std::move(transfer.body);
}

} // namespace zendrel
