#include "ViewCookies.h"

#include "Engine.h"
#include "Text.h"

#include <memory>

#include <glibmm/main.h>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

constexpr unsigned answerMilliseconds = 5000;

WebKitCookieManager* cookieManager() {
    return webkit_website_data_manager_get_cookie_manager(engineData());
}

SameSite sameSiteOf(SoupCookie* soup) {
    switch (soup_cookie_get_same_site_policy(soup)) {
    case SOUP_SAME_SITE_POLICY_NONE:
        return SameSite::None;
    case SOUP_SAME_SITE_POLICY_STRICT:
        return SameSite::Strict;
    default:
        return SameSite::Lax;
    }
}

Cookie fromSoup(SoupCookie* soup) {
    Cookie cookie{soup_cookie_get_name(soup), soup_cookie_get_value(soup),
                  soup_cookie_get_domain(soup), soup_cookie_get_path(soup)};
    cookie.secure = soup_cookie_get_secure(soup);
    cookie.httpOnly = soup_cookie_get_http_only(soup);
    if (GDateTime* expires = soup_cookie_get_expires(soup))
        cookie.expires = g_date_time_to_unix(expires);
    cookie.sameSite = sameSiteOf(soup);
    return cookie;
}

// The site of an address: its registrable domain ("example.org" for "www.example.org"), or
// its host where it has none (an IP address, "localhost"); "" for an address without a host.
std::string siteOf(const std::string& uri) {
    GUri* parsed = g_uri_parse(uri.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr);
    if (!parsed) return {};
    const char* hostPart = g_uri_get_host(parsed);
    std::string host = hostPart ? lowercase(hostPart) : std::string();
    g_uri_unref(parsed);
    if (host.empty()) return {};
    const char* base = soup_tld_get_base_domain(host.c_str(), nullptr);
    return base ? base : host;
}

// Questions to the engine that are answered together: the step after them runs once every
// answer has come, or once the engine has been silent for a few seconds. Shared by the answers
// and the limit, so that whichever comes last finds it; the step runs only once.
struct Answers {
    int due = 0;
    std::vector<Cookie> cookies;
    std::function<void(Answers&)> then;
    sigc::connection limit;

    static std::shared_ptr<Answers> awaiting(int due, std::function<void(Answers&)> then) {
        auto answers = std::make_shared<Answers>();
        answers->due = due;
        answers->then = std::move(then);
        answers->limit = Glib::signal_timeout().connect(
            [answers] {
                answers->finish();
                return false;
            },
            answerMilliseconds);
        return answers;
    }
    void answered() {
        if (--due <= 0) finish();
    }
    void finish() {
        if (!then) return;
        limit.disconnect();
        const std::function<void(Answers&)> step = std::move(then);
        then = nullptr;
        step(*this);
    }
};

// An answer's own share of the answers, handed to the engine with its question.
using AnswerShare = std::unique_ptr<std::shared_ptr<Answers>>;

} // namespace

NavigationCookies::NavigationCookies(const std::string& from)
    : site_(siteOf(from)), fromUser_(from.empty()) {
}

void NavigationCookies::forHop(const std::string& uri,
                               std::function<void(std::vector<Cookie>)> reply) {
    const std::string site = siteOf(uri);
    if (fromUser_) {
        site_ = site;
        fromUser_ = false;
    }
    sameSite_ = sameSite_ && !site.empty() && site == site_;

    const bool sameSite = sameSite_;
    auto answers = Answers::awaiting(1, [sameSite, reply = std::move(reply)](Answers& answered) {
        std::vector<Cookie> sent;
        for (Cookie& cookie : answered.cookies)
            if (sameSite || cookie.sameSite != SameSite::Strict) sent.push_back(std::move(cookie));
        reply(std::move(sent));
    });
    webkit_cookie_manager_get_cookies(
        cookieManager(), uri.c_str(), nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer data) {
            const AnswerShare held(static_cast<std::shared_ptr<Answers>*>(data));
            GList* cookies = webkit_cookie_manager_get_cookies_finish(
                WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
            for (GList* item = cookies; item; item = item->next)
                (*held)->cookies.push_back(fromSoup(static_cast<SoupCookie*>(item->data)));
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            (*held)->answered();
        },
        std::make_unique<std::shared_ptr<Answers>>(answers).release());
}

void NavigationCookies::set(const std::string& uri, const std::vector<std::string>& setCookies,
                            std::function<void()> done) {
    // The view's own reading: a domain the address may not set, or a malformed line, is no
    // cookie.
    std::vector<SoupCookie*> cookies;
    if (GUri* origin = g_uri_parse(uri.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr)) {
        for (const std::string& header : setCookies)
            if (SoupCookie* cookie = soup_cookie_parse(header.c_str(), origin))
                cookies.push_back(cookie);
        g_uri_unref(origin);
    }
    auto answers = Answers::awaiting(static_cast<int>(cookies.size()),
                                     [done = std::move(done)](Answers&) { done(); });
    for (SoupCookie* cookie : cookies) {
        webkit_cookie_manager_add_cookie(
            cookieManager(), cookie, nullptr,
            [](GObject* manager, GAsyncResult* result, gpointer data) {
                const AnswerShare held(static_cast<std::shared_ptr<Answers>*>(data));
                webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result,
                                                        nullptr);
                (*held)->answered();
            },
            std::make_unique<std::shared_ptr<Answers>>(answers).release());
        soup_cookie_free(cookie);
    }
    if (cookies.empty()) answers->finish();
}

} // namespace zendrel
