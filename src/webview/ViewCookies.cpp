#include "ViewCookies.h"

#include "Engine.h"
#include "Text.h"

#include <memory>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

constexpr gint64 answerMicroseconds = 5 * G_USEC_PER_SEC;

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

// What the engine answers, kept past a caller that stopped waiting for it.
struct Answer {
    int due = 0;
    std::vector<Cookie> cookies;
};

// The fetch waits for the engine's answers, as it waits for the server's.
void waitFor(const Answer& answer) {
    const gint64 deadline = g_get_monotonic_time() + answerMicroseconds;
    while (answer.due > 0 && g_get_monotonic_time() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
}

} // namespace

NavigationCookies::NavigationCookies(const std::string& from)
    : site_(siteOf(from)), fromUser_(from.empty()) {
}

std::vector<Cookie> NavigationCookies::forHop(const std::string& uri) {
    const std::string site = siteOf(uri);
    if (fromUser_) {
        site_ = site;
        fromUser_ = false;
    }
    sameSite_ = sameSite_ && !site.empty() && site == site_;

    auto answer = std::make_shared<Answer>();
    answer->due = 1;
    webkit_cookie_manager_get_cookies(
        cookieManager(), uri.c_str(), nullptr,
        [](GObject* manager, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Answer>> held(
                static_cast<std::shared_ptr<Answer>*>(data));
            GList* cookies = webkit_cookie_manager_get_cookies_finish(
                WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
            for (GList* item = cookies; item; item = item->next)
                (*held)->cookies.push_back(fromSoup(static_cast<SoupCookie*>(item->data)));
            g_list_free_full(cookies, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
            (*held)->due = 0;
        },
        new std::shared_ptr<Answer>(answer));
    waitFor(*answer);
    std::vector<Cookie> sent;
    for (Cookie& cookie : answer->cookies)
        if (sameSite_ || cookie.sameSite != SameSite::Strict) sent.push_back(std::move(cookie));
    return sent;
}

void NavigationCookies::set(const std::string& uri, const std::vector<std::string>& setCookies) {
    GUri* origin = g_uri_parse(uri.c_str(), GUriFlags(SOUP_HTTP_URI_FLAGS), nullptr);
    if (!origin) return;
    auto answer = std::make_shared<Answer>();
    for (const std::string& header : setCookies) {
        // The view's own reading: a domain the address may not set, or a malformed line, is
        // no cookie.
        SoupCookie* cookie = soup_cookie_parse(header.c_str(), origin);
        if (!cookie) continue;
        ++answer->due;
        webkit_cookie_manager_add_cookie(
            cookieManager(), cookie, nullptr,
            [](GObject* manager, GAsyncResult* result, gpointer data) {
                std::unique_ptr<std::shared_ptr<Answer>> held(
                    static_cast<std::shared_ptr<Answer>*>(data));
                webkit_cookie_manager_add_cookie_finish(WEBKIT_COOKIE_MANAGER(manager), result,
                                                        nullptr);
                --(*held)->due;
            },
            new std::shared_ptr<Answer>(answer));
        soup_cookie_free(cookie);
    }
    g_uri_unref(origin);
    // Set before the next hop asks for its cookies.
    waitFor(*answer);
}

} // namespace zendrel
