// The cookies of the program's own fetch (picture-free browsing, View Source): the view's,
// sent and kept by the view's own rules.
#include "BrowserFixture.h"

#include "Engine.h"

#include <algorithm>
#include <sstream>

namespace zendrel::test {
namespace {

bool fromZendrel(const Request& request) {
    auto agent = request.headers.find("user-agent");
    return agent != request.headers.end() && agent->second.rfind("Zendrel", 0) == 0;
}

WebKitCookieManager* cookies() {
    return webkit_website_data_manager_get_cookie_manager(engineData());
}

// The cookies of a Cookie header, sorted, so that two headers compare by what they send.
std::vector<std::string> sent(const std::string& header) {
    std::vector<std::string> parts;
    for (std::size_t start = 0; start <= header.size() && !header.empty();) {
        const std::size_t end = std::min(header.find("; ", start), header.size());
        parts.push_back(header.substr(start, end - start));
        start = end + 2;
    }
    std::sort(parts.begin(), parts.end());
    return parts;
}

class FetchCookiesTest : public BrowserFixture {
  protected:
    FetchCookiesTest() {
        for (TestServer* site : {&server, &outside()})
            site->route("/echo", Response{.body = "echo"});
    }
    ~FetchCookiesTest() override {
        clearViewCookies();
        outside().clearRequests();
    }

    std::string localhost(const std::string& path) {
        return "http://localhost:" + std::to_string(server.port()) + path;
    }
    // A cookie the view holds, as a page at uri would have set it.
    void viewHolds(const std::string& uri, const std::string& setCookie) {
        GUri* origin = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
        SoupCookie* cookie = soup_cookie_parse(setCookie.c_str(), origin);
        g_uri_unref(origin);
        ASSERT_TRUE(cookie) << setCookie;
        viewHolds(cookie);
    }
    // Takes the cookie over.
    void viewHolds(SoupCookie* cookie) {
        bool added = false;
        webkit_cookie_manager_add_cookie(
            cookies(), cookie, nullptr,
            [](GObject*, GAsyncResult*, gpointer done) { *static_cast<bool*>(done) = true; },
            &added);
        soup_cookie_free(cookie);
        ASSERT_TRUE(waitUntil([&] { return added; }));
    }
    // The cookies the view holds for uri, "name=value" each, sorted.
    std::vector<std::string> viewHas(const std::string& uri) {
        struct Answer {
            bool done = false;
            std::vector<std::string> cookies;
        } answer;
        webkit_cookie_manager_get_cookies(
            cookies(), uri.c_str(), nullptr,
            [](GObject* manager, GAsyncResult* result, gpointer data) {
                auto* into = static_cast<Answer*>(data);
                GList* list = webkit_cookie_manager_get_cookies_finish(
                    WEBKIT_COOKIE_MANAGER(manager), result, nullptr);
                for (GList* item = list; item; item = item->next) {
                    auto* cookie = static_cast<SoupCookie*>(item->data);
                    into->cookies.push_back(std::string(soup_cookie_get_name(cookie)) + "=" +
                                            soup_cookie_get_value(cookie));
                }
                g_list_free_full(list, reinterpret_cast<GDestroyNotify>(soup_cookie_free));
                into->done = true;
            },
            &answer);
        EXPECT_TRUE(waitUntil([&] { return answer.done; }));
        std::sort(answer.cookies.begin(), answer.cookies.end());
        return answer.cookies;
    }
    // The Cookie header of the last request for path on either host, by the program or by the
    // view.
    std::string cookieSent(const std::string& path, bool ours) {
        std::string cookie = "(no request)";
        for (TestServer* site : {&server, &outside()})
            for (const Request& request : site->requests())
                if (request.path == path && fromZendrel(request) == ours)
                    cookie = request.headers.count("cookie") ? request.headers.at("cookie") : "";
        return cookie;
    }
    void clearRequests() {
        server.clearRequests();
        outside().clearRequests();
    }
};

// A server that starts an anonymous session for a visitor who brings none.
Response session(const Request& request) {
    const auto cookie = request.headers.find("cookie");
    if (cookie != request.headers.end() && cookie->second.find("sess=") != std::string::npos)
        return Response{.body = "welcome back"};
    return Response{.body = "anonymous", .headers = {{"Set-Cookie", "sess=ANON; Path=/"}}};
}

TEST_F(FetchCookiesTest, ARedirectedPictureFreeLoadKeepsTheSignInOfItsHost) {
    frmBrowser& w = *first;
    viewHolds(localhost("/"), "sess=REAL; Path=/");
    server.route("/redir",
                 Response{.status = 302, .headers = {{"Location", localhost("/setcookie")}}});
    server.route("/setcookie", session);
    w.mnuToolsPicture.activate();
    w.wb.Navigate(server.url("/redir"));
    ASSERT_TRUE(loaded(w, localhost("/setcookie")));
    EXPECT_EQ(cookieSent("/setcookie", true), "sess=REAL");
    EXPECT_NE(test::evaluate(w.wb.engineView(), "document.body.innerText").find("welcome back"),
              std::string::npos);
    EXPECT_EQ(viewHas(localhost("/")), std::vector<std::string>{"sess=REAL"});
}

// Each row opens a page, then a link on it (or its redirect) leads to /echo; the program's
// fetch sends what the view itself sends for the same steps.
TEST_F(FetchCookiesTest, TheFetchFollowsTheViewsSameSiteRules) {
    frmBrowser& w = *first;
    viewHolds(localhost("/"), "strict=S; Path=/; SameSite=Strict");
    viewHolds(localhost("/"), "lax=L; Path=/; SameSite=Lax");
    viewHolds(localhost("/"), "none=N; Path=/; SameSite=None");
    viewHolds(localhost("/"), "plain=P; Path=/");
    const std::string link = "<a href='" + localhost("/echo") + "'>on</a>";
    for (TestServer* site : {&server, &outside()}) {
        site->route("/links", Response{.body = link});
        site->route("/hop", Response{.status = 302, .headers = {{"Location", localhost("/echo")}}});
    }
    const struct Row {
        const char* name;
        std::string opened; // typed
        bool click;         // then the link on it is clicked
        std::vector<std::string> sent;
    } rows[] = {
        {"a link from another site", server.url("/links"), true, {"lax=L", "none=N", "plain=P"}},
        {"a link from the same site",
         localhost("/links"),
         true,
         {"lax=L", "none=N", "plain=P", "strict=S"}},
        {"typed", localhost("/echo"), false, {"lax=L", "none=N", "plain=P", "strict=S"}},
        {"typed, redirected from another site",
         server.url("/hop"),
         false,
         {"lax=L", "none=N", "plain=P"}},
    };
    for (const bool shown : {true, false}) {
        if (!shown) w.mnuToolsPicture.activate();
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (shown ? ", the view's own" : ", the fetch's"));
            clearRequests();
            w.wb.Navigate(row.opened);
            if (row.click) {
                ASSERT_TRUE(loaded(w, row.opened));
                test::evaluate(w.wb.engineView(), "document.links[0].click(); 'clicked'");
            }
            ASSERT_TRUE(loaded(w, localhost("/echo")));
            EXPECT_EQ(sent(cookieSent("/echo", !shown)), row.sent);
            if (!shown) {
                EXPECT_EQ(cookieSent("/echo", false), "(no request)");
            }
        }
    }
}

// Cookies the view holds in forms of their own reach the server as the view sends them, and
// stay in the view as they were.
TEST_F(FetchCookiesTest, CookiesWithoutANameOrWithUTF8PassUnchanged) {
    frmBrowser& w = *first;
    // The view's own reading of a Set-Cookie header keeps no byte outside ASCII, but its store
    // may hold one (a cookie kept from another program's session, or given through the
    // engine's interface).
    viewHolds(server.url("/"), "noname");
    viewHolds(server.url("/"), "q=\"quoted=value\"");
    viewHolds(soup_cookie_new("uni", "Z\xc3\xbcrich \xe6\x9d\xb1", "127.0.0.1", "/", -1));
    const std::vector<std::string> held = viewHas(server.url("/"));
    w.wb.Navigate(server.url("/echo"));
    ASSERT_TRUE(loaded(w, server.url("/echo")));
    const std::string viewSends = cookieSent("/echo", false);
    ASSERT_EQ(sent(viewSends), (std::vector<std::string>{"noname", "q=\"quoted=value\"",
                                                         "uni=Z\xc3\xbcrich \xe6\x9d\xb1"}));

    w.mnuToolsPicture.activate();
    clearRequests();
    w.wb.Navigate(server.url("/echo"));
    ASSERT_TRUE(waitUntil([&] { return server.count("/echo") == 1; }));
    EXPECT_EQ(sent(cookieSent("/echo", true)), sent(viewSends));

    clearRequests();
    setText(w, server.url("/echo"));
    ASSERT_TRUE(viewSource(w));
    EXPECT_EQ(sent(cookieSent("/echo", true)), sent(viewSends));
    EXPECT_EQ(viewHas(server.url("/")), held);
}

} // namespace
} // namespace zendrel::test
