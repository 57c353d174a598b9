#include "ViewCookies.h"

#include "Engine.h"

#include <memory>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

constexpr gint64 answerMicroseconds = 5 * G_USEC_PER_SEC;

WebKitCookieManager* cookieManager() {
    return webkit_website_data_manager_get_cookie_manager(engineData());
}

Cookie fromSoup(SoupCookie* soup) {
    Cookie cookie{soup_cookie_get_name(soup), soup_cookie_get_value(soup),
                  soup_cookie_get_domain(soup), soup_cookie_get_path(soup)};
    cookie.secure = soup_cookie_get_secure(soup);
    cookie.httpOnly = soup_cookie_get_http_only(soup);
    if (GDateTime* expires = soup_cookie_get_expires(soup))
        cookie.expires = g_date_time_to_unix(expires);
    return cookie;
}

SoupCookie* toSoup(const Cookie& cookie) {
    SoupCookie* soup = soup_cookie_new(cookie.name.c_str(), cookie.value.c_str(),
                                       cookie.domain.c_str(), cookie.path.c_str(), -1);
    soup_cookie_set_secure(soup, cookie.secure);
    soup_cookie_set_http_only(soup, cookie.httpOnly);
    if (cookie.expires > 0) {
        GDateTime* expires = g_date_time_new_from_unix_utc(cookie.expires);
        soup_cookie_set_expires(soup, expires);
        g_date_time_unref(expires);
    }
    return soup;
}

// What the engine answers, kept past a caller that stopped waiting for it.
struct Answer {
    bool done = false;
    std::vector<Cookie> cookies;
};

} // namespace

std::vector<Cookie> viewCookiesFor(const std::string& uri) {
    auto answer = std::make_shared<Answer>();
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
            (*held)->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    // The fetch waits for the engine's answer, as it waits for the server's.
    const gint64 deadline = g_get_monotonic_time() + answerMicroseconds;
    while (!answer->done && g_get_monotonic_time() < deadline)
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(1000);
    return answer->cookies;
}

void giveViewCookies(const std::vector<Cookie>& cookies) {
    for (const Cookie& cookie : cookies) {
        SoupCookie* soup = toSoup(cookie);
        webkit_cookie_manager_add_cookie(cookieManager(), soup, nullptr, nullptr, nullptr);
        soup_cookie_free(soup);
    }
}

} // namespace zendrel
