/*
 * Runs Inet against a local TestServer and temporary files, and checks bodies, failures,
 * redirects, limits, cancelling, offline mode and cookies. Most tests set a route and the
 * component's options, then call test::fetched, which gives the body or throws the Failure. Tests
 * of cancelling call OpenURL directly, because they must act between the start of a fetch and its
 * answer, which arrives through a callback. The last test swaps one function in the curl table to
 * show that a refused option stops the fetch before any request.
 */
#include "Inet.h"
#include "CurlLibrary.h"
#include "Failure.h"
#include "Fetched.h"
#include "Hostile.h"
#include "TempFolder.h"
#include "TestServer.h"

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <ctime>
#include <memory>
#include <optional>

#include <functional>
#include <thread>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;

// GoogleTest builds a new fixture for each test, so routes, request counts and changed limits do
// not carry over. The server is declared first and therefore outlives inet, which is destroyed
// before it.
class InetTest : public ::testing::Test {
  protected:
    // The failure an address brings, or a note that it brought none.
    Failure failureOf(const std::string& address) {
        try {
            test::fetched(inet, address);
        } catch (const Failure& failure) {
            return failure;
        }
        // Returned rather than reported here, so the caller's own comparison shows the unexpected
        // success under its current trace.
        return Failure(0, "no failure");
    }

    test::TestServer server;
    Inet inet;
};

TEST_F(InetTest, BodiesArriveByteExact) {
    struct Row {
        const char* name;
        // The binary row gives its length of 5, because the NUL would otherwise end the string
        // after the a.
        std::string body;
    } rows[] = {
        {"plain", "<html><body>hello</body></html>"},
        {"quotes and line ends", "say \"hi\"\r\nline\nlone\rend"},
        {"empty", ""},
        {"UTF-8", "Zürich – 東京"},
        {"binary with NUL", std::string("a\0b\xff\xfe", 5)},
        {"Windows-1252", "caf\xe9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row sets the same path again, and the fetch has to return the new body, not the
        // one before it.
        server.route("/body", test::Response{.body = row.body});
        EXPECT_EQ(test::fetched(inet, server.url("/body")), row.body);
    }
}

TEST_F(InetTest, AddressForms) {
    server.route("/x",
                 test::Response{.contentType = "text/plain; charset=windows-1252", .body = "x"});
    // Blanks around an address are dropped, and further down a host and port without a scheme are
    // fetched over HTTP.
    EXPECT_EQ(test::fetched(inet, "  " + server.url("/x") + " "), "x");
    EXPECT_EQ(inet.contentType(), "text/plain; charset=windows-1252");
    EXPECT_EQ(test::fetched(inet, "127.0.0.1:" + std::to_string(server.port()) + "/x"), "x");
    // The last request is the one without a scheme. Searching backwards from position 0 can match
    // only at the start, so this tests for a prefix.
    EXPECT_EQ(server.requests().back().headers["user-agent"].rfind("Zendrel", 0), 0u);

    test::TempFolder folder;
    folder.write("page.htm", "local\r\ntext");
    EXPECT_EQ(test::fetched(inet, "file://" + folder.file("page.htm")), "local\r\ntext");
}

// An error status is still an answer: the body comes back and no Failure is thrown.
TEST_F(InetTest, AnyStatusReturnsItsBody) {
    server.route("/missing", test::Response{.status = 404, .body = "not here"});
    server.route("/broken", test::Response{.status = 500, .body = "broken"});
    EXPECT_EQ(test::fetched(inet, server.url("/missing")), "not here");
    EXPECT_EQ(test::fetched(inet, server.url("/broken")), "broken");
}

// An answer the view does not show as a page is a download: the fetch ends at its head, and
// says so; a redirect to it is followed first.
TEST_F(InetTest, DownloadsEndTheFetchAtTheirHead) {
    // One byte over the limit, so reading this body would fail the fetch. An empty result without
    // a Failure shows that the fetch ended before the body mattered.
    const std::string big(Inet::maxBody + 1, 'b');
    server.route("/page", test::Response{.body = "<p>page"});
    server.route("/untyped", test::Response{.contentType = "", .body = "plain"});
    server.route("/attached", test::Response{.body = "<p>attached",
                                             .headers = {{"Content-Disposition",
                                                          "Attachment; filename=\"a.htm\""}}});
    server.route("/huge.zip", test::Response{.contentType = "application/zip", .body = big});
    server.route("/empty.zip", test::Response{.contentType = "Application/ZIP; x=1", .body = ""});
    server.route("/to-zip", test::Response{.status = 302, .headers = {{"Location", "/huge.zip"}}});
    struct Row {
        const char* name;
        std::string path;
        bool download;
        std::string body;
    } rows[] = {
        {"a page", "/page", false, "<p>page"},
        {"no type: the view looks itself", "/untyped", false, "plain"},
        {"an attachment of a type the view shows", "/attached", true, ""},
        {"a type it cannot show, larger than a page may be", "/huge.zip", true, ""},
        {"without a body, the type in capitals", "/empty.zip", true, ""},
        {"through a redirect", "/to-zip", true, ""},
    };
    std::vector<std::string> asked;
    // The type arrives in lower case and without parameters, so "Application/ZIP; x=1" is asked
    // about as "application/zip". As everything but text/html is refused here, the untyped row can
    // pass as a page only because a missing type is not treated as a refusal.
    inet.shows = [&](const std::string& type) {
        asked.push_back(type);
        return type == "text/html";
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(test::fetched(inet, server.url(row.path)), row.body);
        EXPECT_EQ(inet.answeredDownload(), row.download);
    }
    // One question each for /huge.zip, /empty.zip and the end of /to-zip. The attachment has a
    // type the view shows, so there the Content-Disposition header alone decides.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "application/zip"), 3);
    // Without the view's word every answer is fetched whole, as View Source fetches it.
    inet.shows = nullptr;
    EXPECT_EQ(test::fetched(inet, server.url("/attached")), "<p>attached");
    EXPECT_FALSE(inet.answeredDownload());
}

// A plain path is malformed as well: local files need the file scheme. The last row fails on its
// port, which is above 65535.
TEST_F(InetTest, MalformedAddresses) {
    const std::string rows[] = {"",
                                "   ",
                                "http://",
                                "http:///x",
                                "/tmp/zendrel/default.htm",
                                " /tmp/a b/default.htm",
                                "http://[::1",
                                "http://a b/",
                                "ht tp://x",
                                "http://127.0.0.1:99999/"};
    for (const std::string& address : rows) {
        SCOPED_TRACE(address);
        const Failure failure = failureOf(address);
        EXPECT_EQ(failure.description(), "URL is malformed");
        // The number is curl's own CURLE_URL_MALFORMAT.
        EXPECT_EQ(failure.number(), 3);
    }
}

TEST_F(InetTest, RedirectsAreFollowedOnlyToTheWeb) {
    server.route("/hop", test::Response{.status = 302, .headers = {{"Location", "/landing"}}});
    server.route("/landing", test::Response{.body = "landed"});
    server.route("/loop", test::Response{.status = 302, .headers = {{"Location", "/loop"}}});
    // A file address may be asked for directly, as AddressForms does, but a web server may not
    // redirect to one.
    server.route("/local",
                 test::Response{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    EXPECT_EQ(test::fetched(inet, server.url("/hop")), "landed");
    const Failure loop = failureOf(server.url("/loop"));
    EXPECT_EQ(loop.number(), 47);
    // The first request plus 20 followed redirects; the next redirect brings curl's
    // CURLE_TOO_MANY_REDIRECTS, 47.
    EXPECT_EQ(server.count("/loop"), 21u);
    const Failure local = failureOf(server.url("/local"));
    EXPECT_EQ(local.number(), 1);
    // Number 1 is curl's unsupported protocol. The description must name file, which shows that
    // the redirect's target was refused and not the first address.
    EXPECT_NE(local.description().find("file"), std::string::npos) << local.description();
}

TEST_F(InetTest, OtherProtocolsAreNotSpoken) {
    for (const std::string address :
         {"gopher://127.0.0.1/", "ftp://127.0.0.1/", "dict://127.0.0.1/"}) {
        SCOPED_TRACE(address);
        // The same number as for the refused redirect, here for the scheme of the address itself.
        EXPECT_EQ(failureOf(address).number(), 1);
    }
}

TEST_F(InetTest, ClosedPortGivesCurlsMessage) {
    const test::ClosedPort closed;
    const std::string url = closed.url("/");
    const Failure failure = failureOf(url);
    EXPECT_EQ(failure.number(), 7);
    // Only the start is compared, because curl's message goes on with details such as the port.
    EXPECT_EQ(failure.description().rfind("Failed to connect to 127.0.0.1", 0), 0u)
        << failure.description();
}

TEST_F(InetTest, BodiesOverTheLimitFail) {
    // The limit is inclusive: a body of exactly maxBody bytes arrives whole, and one more byte
    // fails.
    server.route("/big", test::Response{.body = std::string(Inet::maxBody + 1, 'x')});
    server.route("/limit", test::Response{.body = std::string(Inet::maxBody, 'x')});
    EXPECT_EQ(failureOf(server.url("/big")).description(), "The page is larger than 64 MiB");
    EXPECT_EQ(test::fetched(inet, server.url("/limit")).size(), Inet::maxBody);
}

TEST_F(InetTest, StalledServerFailsWithinTheLimit) {
    // Sends 5 of the 100 promised bytes and then keeps the connection open. Closing it would end
    // the fetch as a short body instead of a stall.
    server.route("/stall", test::Response{.raw = [](int connection) {
                     test::sendAll(connection,
                                   "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
                     test::waitForClose(connection, 45s);
                 }});
    inet.stallLimit = 3s;
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = failureOf(server.url("/stall"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(failure.number(), 28);        // timed out
    EXPECT_LT(took, inet.stallLimit + 10s); // curl checks the speed once a second over the limit
    // With a limit of 3 s the failure has to come between 2 s and 13 s. The lower bound shows that
    // the fetch really waited and did not fail for another reason.
    EXPECT_GE(took, inet.stallLimit - 1s);
}

TEST_F(InetTest, HostileServers) {
    for (const test::HostileCase& hostile : test::hostileCases()) {
        SCOPED_TRACE(hostile.name);
        if (hostile.slow)
            continue; // StalledServerFailsWithinTheLimit and ADripSlowerThanTheLimitFails
        // Each case brings its own expected curl code, and the same path is set again for every
        // one.
        server.route("/hostile", test::Response{.raw = hostile.answer});
        const Failure failure = failureOf(server.url("/hostile"));
        EXPECT_EQ(failure.number(), hostile.code) << failure.description();
        EXPECT_FALSE(failure.description().empty());
    }
}

TEST_F(InetTest, ADripSlowerThanTheLimitFails) {
    // The case is picked by its position, so the drip has to stay second in hostileCases;
    // reordering that list changes what is tested here.
    server.route("/drip", test::Response{.raw = test::hostileCases()[1].answer});
    inet.stallLimit = 3s;
    const auto start = std::chrono::steady_clock::now();
    // Bytes keep coming, yet the fetch times out: the stall limit judges the speed and does not
    // wait for complete silence.
    EXPECT_EQ(failureOf(server.url("/drip")).number(), 28);
    EXPECT_LT(std::chrono::steady_clock::now() - start, inet.stallLimit + 10s);
}

// A server that sends a byte every 100 ms: steady enough for the stall limit, never done.
class SlowServerTest : public InetTest {
  protected:
    // The base class is built first, so server is ready when the route is added.
    SlowServerTest() {
        server.route("/drip", test::Response{.raw = [](int connection) {
                         test::drip(connection, 100ms, 60s);
                     }});
    }
};

TEST_F(SlowServerTest, CancelEndsTheFetch) {
    const auto start = std::chrono::steady_clock::now();
    std::optional<InetAnswer> answer;
    // The call returns while the fetch is still running, and the callback fills answer later. An
    // empty answer therefore means that the fetch is not over.
    inet.OpenURL(server.url("/drip"), 0, [&](InetAnswer fetched) { answer = std::move(fetched); });
    EXPECT_TRUE(inet.busy());
    // Cancelled once the server has the request and drips.
    ASSERT_TRUE(test::waitUntil([&] { return server.count("/drip") == 1; }, 60s));
    inet.Cancel();
    // Cancel must not call back from inside itself; the answer comes once waitUntil lets the
    // events run. A caller can thus finish its own work after Cancel before the callback arrives.
    EXPECT_FALSE(answer) << "answered inside Cancel";
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }, 60s));
    ASSERT_TRUE(answer->failure);
    EXPECT_EQ(answer->failure->number(), failures::Cancelled);
    EXPECT_EQ(answer->failure->description(), "Cancelled");
    // Once the cancelled answer is delivered the component is free again, which the fetch below
    // relies on.
    EXPECT_FALSE(inet.busy());
    EXPECT_LT(std::chrono::steady_clock::now() - start, 10s);
    // The component is whole afterwards.
    server.route("/x", test::Response{.body = "x"});
    EXPECT_EQ(test::fetched(inet, server.url("/x")), "x");
}

TEST_F(SlowServerTest, TheTotalLimitEndsASteadyFetch) {
    // A byte every 100 ms does not trip the stall limit, so only the total limit can end these
    // fetches.
    inet.totalLimit = 1s;
    // The second round shows that the limit is counted anew for each fetch. Time carried over from
    // the first would end the second too early and miss the lower bound.
    for (const char* which : {"a first fetch", "the next fetch of the same component"}) {
        SCOPED_TRACE(which);
        const auto start = std::chrono::steady_clock::now();
        try {
            test::fetched(inet, server.url("/drip"));
            ADD_FAILURE() << "no failure";
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.number(), 28) << failure.description();
        }
        const auto took = std::chrono::steady_clock::now() - start;
        // Leaves 100 ms below the 1 s limit for timer inaccuracy.
        EXPECT_GE(took, 900ms);
        EXPECT_LT(took, 10s);
    }
}

TEST_F(InetTest, WorkingOfflineOnlyLocalFilesAreRead) {
    server.route("/x", test::Response{.body = "x"});
    test::TempFolder folder;
    folder.write("page.htm", "local");
    inet.offline = true;
    for (const std::string& address :
         {server.url("/x"), std::string("127.0.0.1:1/"), std::string("https://127.0.0.1/")}) {
        SCOPED_TRACE(address);
        const Failure failure = failureOf(address);
        EXPECT_EQ(failure.number(), failures::WorkingOffline);
        EXPECT_EQ(failure.description(), "Working offline");
    }
    // The failure alone could come after a connection; the empty list shows that nothing reached
    // the server.
    EXPECT_TRUE(server.requests().empty());
    EXPECT_EQ(test::fetched(inet, "file://" + folder.file("page.htm")), "local");
    // The form of an address is checked before the offline rule, so a malformed one keeps its own
    // message even offline.
    EXPECT_EQ(failureOf("/no/scheme").description(), "URL is malformed");
    inet.offline = false;
    EXPECT_EQ(test::fetched(inet, server.url("/x")), "x");
}

TEST_F(InetTest, TheAddressAFetchEndedAt) {
    server.route("/hop", test::Response{.status = 302, .headers = {{"Location", "/landing"}}});
    server.route("/landing", test::Response{.body = "landed"});
    EXPECT_EQ(test::fetched(inet, server.url("/hop")), "landed");
    // The relative Location is resolved against the address that sent it, so the result is a full
    // address and not "/landing".
    EXPECT_EQ(inet.effectiveAddress(), server.url("/landing"));
}

// Each hop of a fetch sends the cookies the view gives for that hop's address, exactly as
// given, and hands on what each answer set with the address that set it.
TEST_F(InetTest, EachHopSendsItsOwnCookiesAndHandsOnWhatItsAnswerSet) {
    const std::string port = std::to_string(server.port());
    // Reaches the same server under a second host name, so one TestServer can play both hosts.
    const std::string other = "http://localhost:" + port;
    server.route("/start", test::Response{.status = 302,
                                          .headers = {{"Set-Cookie", "hop=1; Path=/"},
                                                      {"Location", server.url("/page")}}});
    server.route("/page", test::Response{.body = "page",
                                         .headers = {{"Set-Cookie", "fresh=2; Max-Age=600"},
                                                     {"Set-Cookie", "uni=Z\xc3\xbcrich"}}});
    server.route("/away",
                 test::Response{.status = 302, .headers = {{"Location", other + "/elsewhere"}}});
    server.route("/elsewhere", test::Response{.body = "elsewhere"});
    std::vector<std::string> askedFor;
    std::vector<std::pair<std::string, std::vector<std::string>>> set;
    // The view answers from the main loop, after the question.
    inet.cookiesFor = [&](const std::string& url, const Inet::CookieReply& reply) {
        askedFor.push_back(url);
        // Addresses on the second host get their own cookie, which makes a mix-up between hosts
        // visible in the header. Both branches copy reply into the lambda, because the parameter
        // is a reference and the answer is given after this call has returned.
        if (url.rfind(other, 0) == 0)
            test::later([reply] { reply({{.name = "sess", .value = "REAL"}}); });
        else
            test::later([reply] {
                reply({{.name = "", .value = "noname"}, {.name = "uni", .value = "Z\xc3\xbcrich"}});
            });
    };
    inet.cookiesSet = [&](const std::string& url, const std::vector<std::string>& lines,
                          std::function<void()> done) {
        set.emplace_back(url, lines);
        // Passed to the main loop instead of being called here, so the fetch has to cope with
        // cookies that are stored only after this function returns.
        test::later(std::move(done));
    };
    // Finds the first request for a path. An empty result means that it carried no Cookie header,
    // while a path that was not requested gives its own text, so the two cannot be confused.
    const auto cookieOf = [&](const std::string& path) {
        for (const test::Request& request : server.requests())
            if (request.path == path)
                return request.headers.count("cookie") ? request.headers.at("cookie") : "";
        return std::string("(no request)");
    };

    EXPECT_EQ(test::fetched(inet, server.url("/start")), "page");
    // One question per hop, in order, each with that hop's full address.
    EXPECT_EQ(askedFor, (std::vector<std::string>{server.url("/start"), server.url("/page")}));
    EXPECT_EQ(cookieOf("/start"), "noname; uni=Z\xc3\xbcrich");
    EXPECT_EQ(cookieOf("/page"), "noname; uni=Z\xc3\xbcrich");
    // The lines of one answer arrive together in a single call and in the order sent. The
    // redirect's own cookie is reported under /start, not under the page it leads to.
    EXPECT_EQ(set, (std::vector<std::pair<std::string, std::vector<std::string>>>{
                       {server.url("/start"), {"hop=1; Path=/"}},
                       {server.url("/page"), {"fresh=2; Max-Age=600", "uni=Z\xc3\xbcrich"}}}));

    // A redirect to another host sends that host's cookies, and only those.
    askedFor.clear();
    // Both records grow across fetches, so they are emptied before the second one is judged.
    set.clear();
    EXPECT_EQ(test::fetched(inet, server.url("/away")), "elsewhere");
    EXPECT_EQ(askedFor, (std::vector<std::string>{server.url("/away"), other + "/elsewhere"}));
    EXPECT_EQ(cookieOf("/elsewhere"), "sess=REAL");
    EXPECT_TRUE(set.empty()); // nothing was set, so nothing is handed on
}

// A reply of the view's that comes after its fetch was cancelled starts nothing.
TEST_F(InetTest, ACookieReplyAfterCancelIsDropped) {
    server.route("/page", test::Response{.body = "page"});
    Inet::CookieReply held;
    // Keeps the reply instead of answering, which leaves the fetch waiting for its cookies until
    // the test decides.
    inet.cookiesFor = [&](const std::string&, Inet::CookieReply reply) { held = std::move(reply); };
    std::optional<InetAnswer> answer;
    inet.OpenURL(server.url("/page"), 0, [&](InetAnswer fetched) { answer = std::move(fetched); });
    // The view is asked before OpenURL returns; without a stored reply the call to held below
    // would throw.
    ASSERT_TRUE(held);
    inet.Cancel();
    // An empty list is a valid reply, so only the earlier Cancel can keep it from starting the
    // transfer.
    held({});
    ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }, 60s));
    ASSERT_TRUE(answer->failure);
    EXPECT_EQ(answer->failure->number(), failures::Cancelled);
    // A fetch of the page's after it: had the late reply sent the first, it would come first.
    inet.cookiesFor = nullptr;
    EXPECT_EQ(test::fetched(inet, server.url("/page")), "page");
    // The one request belongs to the second fetch. A count of 2 would mean that the cancelled
    // fetch was sent after all.
    EXPECT_EQ(server.count("/page"), 1u);
}

// The transfer library as an older or smaller build of it would be: one option it does not
// know, every other one passed on to the real library.
CURLoption refusedOption{};

CURLcode setoptRefusingOne(CURL* curl, CURLoption option, ...) {
    // Returns before va_start, so no va_end is due on this path.
    if (option == refusedOption) return CURLE_UNKNOWN_OPTION;
    // Taken from the library's own table, not from the altered copy, so the call below does not
    // come back here.
    const auto real = curlLibrary().easy_setopt;
    std::va_list values;
    // The seam has curl_easy_setopt's own signature, whose option is an enumeration.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(values, option);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    CURLcode code = CURLE_OK;
    // The option's number says the type of its value: a long, a function, a curl_off_t (the
    // same type as long here, hence the clone check's word), or else a pointer.
    const bool isFunction = option >= CURLOPTTYPE_FUNCTIONPOINT && option < CURLOPTTYPE_OFF_T;
    const bool isOffset = option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB;
    // Reading a variadic argument as the wrong type is undefined, so the range has to be settled
    // first. CURLOPT_TIMEOUT_MS is 155 and takes the long branch; CURLOPT_MAXFILESIZE_LARGE is
    // 30117 and takes the offset branch; CURLOPT_PROTOCOLS_STR is 10318 and falls through to the
    // pointer, as blob options do.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        // NOLINTNEXTLINE(bugprone-branch-clone)
        code = real(curl, option, va_arg(values, long));
    else if (isFunction)
        code = real(curl, option, va_arg(values, void (*)()));
    else if (isOffset)
        code = real(curl, option, va_arg(values, curl_off_t));
    else
        code = real(curl, option, va_arg(values, void*));
    va_end(values);
    return code;
}

TEST(InetOptions, AFetchWhoseLimitsCannotBeSetFetchesNothing) {
    test::TestServer server;
    server.route("/page", test::Response{.body = "page"});
    // A copy, so replacing one entry leaves the shared table as it was. It is declared before each
    // Inet that gets its address and so outlives them.
    CurlLibrary refusing = curlLibrary();
    refusing.easy_setopt = setoptRefusingOne;
    const struct Row {
        const char* name;
        CURLoption option;
    } rows[] = {
        {"CURLOPT_PROTOCOLS_STR", CURLOPT_PROTOCOLS_STR},
        {"CURLOPT_REDIR_PROTOCOLS_STR", CURLOPT_REDIR_PROTOCOLS_STR},
        {"CURLOPT_MAXREDIRS", CURLOPT_MAXREDIRS},
        {"CURLOPT_MAXFILESIZE_LARGE", CURLOPT_MAXFILESIZE_LARGE},
        {"CURLOPT_TIMEOUT_MS", CURLOPT_TIMEOUT_MS},
        {"CURLOPT_CONNECTTIMEOUT", CURLOPT_CONNECTTIMEOUT},
        {"CURLOPT_LOW_SPEED_TIME", CURLOPT_LOW_SPEED_TIME},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the component is built, so the refusal holds from its first option onwards.
        refusedOption = row.option;
        Inet inet(&refusing);
        try {
            test::fetched(inet, server.url("/page"));
            ADD_FAILURE() << "fetched";
        } catch (const Failure& failure) {
            // The failure keeps curl's own number, and its description names the option and adds
            // curl's text for that number.
            EXPECT_EQ(failure.number(), CURLE_UNKNOWN_OPTION);
            EXPECT_EQ(failure.description(), std::string("The transfer library refused ") +
                                                 row.name +
                                                 " (An unknown option was passed in to "
                                                 "libcurl), so nothing was fetched");
        }
        // The server is shared by all rows and its count only grows, so a request let through by
        // one row would fail this check in that row and in the ones after it.
        EXPECT_EQ(server.count("/page"), 0u);
    }
    // The same library with every option known fetches as usual.
    refusedOption = CURLoption{};
    Inet inet(&refusing);
    EXPECT_EQ(test::fetched(inet, server.url("/page")), "page");
}

} // namespace
} // namespace zendrel
