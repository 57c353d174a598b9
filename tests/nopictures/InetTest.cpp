/*
 * Drives Inet::OpenURL against a small HTTP server and checks what comes back: the body, or a
 * Failure whose number is libcurl's error code. A test registers a route, either as a ready
 * response or as a raw function that writes to the socket itself, and then fetches its address.
 * The raw form serves broken answers such as stalls, resets and oversized bodies. Size, time and
 * the number of redirects each have a limit that must end in a Failure.
 */
#include "Inet.h"
#include "Failure.h"
#include "TempFolder.h"
#include "TestServer.h"

#include <chrono>
#include <memory>

#include <functional>
#include <thread>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <zlib.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;

class InetTest : public ::testing::Test {
  protected:
    // The failure an address brings, or a note that it brought none.
    Failure failureOf(const std::string& address) {
        try {
            inet.OpenURL(address);
        } catch (const Failure& failure) {
            return failure;
        }
        // 0 is not a curl error code, so a test that expects a failure reports this note when the
        // address was opened after all.
        return Failure(0, "no failure");
    }

    // GoogleTest builds the fixture anew for each test, so routes and request counts don't carry
    // over from one to the next.
    test::TestServer server;
    Inet inet;
};

TEST_F(InetTest, BodiesArriveByteExact) {
    struct Row {
        const char* name;
        // The row with a NUL passes its length, 5, to the constructor; from the bare literal the
        // string would end after "a".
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
        // The same path is registered again for each row, so the newest answer must replace the
        // one before it.
        server.route("/body", test::Response{.body = row.body});
        EXPECT_EQ(inet.OpenURL(server.url("/body"), 0), row.body);
    }
}

TEST_F(InetTest, AddressForms) {
    server.route("/x",
                 test::Response{.contentType = "text/plain; charset=windows-1252", .body = "x"});
    EXPECT_EQ(inet.OpenURL("  " + server.url("/x") + " "), "x");
    EXPECT_EQ(inet.contentType(), "text/plain; charset=windows-1252");
    // Without a scheme, a host with a port is still taken as a web address.
    EXPECT_EQ(inet.OpenURL("127.0.0.1:" + std::to_string(server.port()) + "/x"), "x");
    // rfind with position 0 can match only at the start, so this tests a prefix and leaves the
    // rest of the user agent open.
    EXPECT_EQ(server.requests().back().headers["user-agent"].rfind("Zendrel", 0), 0u);

    test::TempFolder folder;
    folder.write("page.htm", "local\r\ntext");
    EXPECT_EQ(inet.OpenURL("file://" + folder.file("page.htm")), "local\r\ntext");
}

// An HTTP error status is no Failure: the transfer itself succeeded, and the server's error page
// is what the caller gets.
TEST_F(InetTest, AnyStatusReturnsItsBody) {
    server.route("/missing", test::Response{.status = 404, .body = "not here"});
    server.route("/broken", test::Response{.status = 500, .body = "broken"});
    EXPECT_EQ(inet.OpenURL(server.url("/missing")), "not here");
    EXPECT_EQ(inet.OpenURL(server.url("/broken")), "broken");
}

TEST_F(InetTest, MalformedAddresses) {
    // The rows cover a missing host, local paths without a scheme, an unclosed IPv6 bracket,
    // blanks inside host or scheme, and a port above 65535. Code 3 is curl's CURLE_URL_MALFORMAT.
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
        EXPECT_EQ(failure.number(), 3);
    }
}

TEST_F(InetTest, RedirectsAreFollowedOnlyToTheWeb) {
    server.route("/hop", test::Response{.status = 302, .headers = {{"Location", "/landing"}}});
    server.route("/landing", test::Response{.body = "landed"});
    server.route("/loop", test::Response{.status = 302, .headers = {{"Location", "/loop"}}});
    server.route("/local",
                 test::Response{.status = 302, .headers = {{"Location", "file:///etc/passwd"}}});
    EXPECT_EQ(inet.OpenURL(server.url("/hop")), "landed");
    const Failure loop = failureOf(server.url("/loop"));
    EXPECT_EQ(loop.number(), 47);
    // The first request plus 20 followed redirects make 21; the next redirect is refused with code
    // 47, too many redirects.
    EXPECT_EQ(server.count("/loop"), 21u);
    const Failure local = failureOf(server.url("/local"));
    // Code 1 is curl's unsupported protocol: the redirect is refused for its scheme, so the result
    // doesn't depend on the local file.
    EXPECT_EQ(local.number(), 1);
    EXPECT_NE(local.description().find("file"), std::string::npos) << local.description();
}

TEST_F(InetTest, OtherProtocolsAreNotSpoken) {
    for (const std::string address :
         {"gopher://127.0.0.1/", "ftp://127.0.0.1/", "dict://127.0.0.1/"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(failureOf(address).number(), 1);
    }
}

TEST_F(InetTest, ClosedPortGivesCurlsMessage) {
    auto closed = std::make_unique<test::TestServer>();
    // The address is taken while the server still exists. Destroying the server then leaves a port
    // that was just in use and now has no listener.
    const std::string url = closed->url("/");
    closed.reset();
    const Failure failure = failureOf(url);
    EXPECT_EQ(failure.number(), 7);
    EXPECT_EQ(failure.description().rfind("Failed to connect to 127.0.0.1", 0), 0u)
        << failure.description();
}

TEST_F(InetTest, BodiesOverTheLimitFail) {
    // The limit is inclusive: a body of exactly maxBody bytes arrives whole, and one byte more
    // fails.
    server.route("/big", test::Response{.body = std::string(Inet::maxBody + 1, 'x')});
    server.route("/limit", test::Response{.body = std::string(Inet::maxBody, 'x')});
    EXPECT_EQ(failureOf(server.url("/big")).description(), "The page is larger than 64 MiB");
    EXPECT_EQ(inet.OpenURL(server.url("/limit")).size(), Inet::maxBody);
}

TEST_F(InetTest, StalledServerFailsWithinTheLimit) {
    server.route("/stall", test::Response{.raw = [](int connection) {
                     // Only 5 of the 100 announced bytes are sent. The connection then stays open
                     // for up to 45 s, longer than the 40 s allowed below, so the client's own
                     // limit must end the transfer and not a close by the server.
                     test::sendAll(connection,
                                   "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
                     test::waitForClose(connection, 45s);
                 }});
    const auto start = std::chrono::steady_clock::now();
    const Failure failure = failureOf(server.url("/stall"));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(failure.number(), 28); // timed out
    EXPECT_LT(took, 40s);            // curl checks the speed once a second over the 30 s
    // The lower bound shows that the client really waited and did not fail early for another
    // reason; it leaves a second of tolerance.
    EXPECT_GE(took, 29s);
}

// A body of zeros, gzip-compressed: a few hundred kilobytes that inflate to `size`.
std::string gzipOfZeros(std::size_t size) {
    z_stream stream{};
    // The 31 is a window of 15 bits plus 16, which tells zlib to write a gzip header and trailer
    // instead of its own format.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    for (std::size_t fed = 0; fed < size; fed += zeros.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // The input goes in as pieces of 1 MiB, so a size in between is rounded up. For 100 MiB
        // the piece at 99 MiB reaches the size and is sent with Z_FINISH, which makes deflate
        // write the end of the stream.
        const int flush = fed + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A full buffer may mean that more output is waiting, so deflate runs again until it
        // leaves room. Stopping earlier would lose the rest.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(buffer);
            stream.avail_out = sizeof buffer;
            deflate(&stream, flush);
            out.append(buffer, sizeof buffer - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    return out;
}

TEST_F(InetTest, HostileServersEndInAFailure) {
    // 100 MiB of zeros is above the 64 MiB limit only once inflated, so the limit has to count
    // decoded bytes and not those on the wire.
    const std::string bomb = gzipOfZeros(100u << 20);
    const auto sendGigabyte = [](int connection, const std::string& header) {
        // The header passed in brings its own line end; the one added here is the empty line that
        // closes the header block.
        test::sendAll(connection, "HTTP/1.1 200 OK\r\n" + header + "\r\n");
        const std::string chunk(1 << 20, 'x');
        // 1024 pieces of 1 MiB make 1073741824 bytes, the length that the announcing row declares.
        for (int i = 0; i < 1024; ++i)
            test::sendAll(connection, chunk);
    };
    struct Row {
        const char* name;
        std::function<void(int)> answer;
        // These are curl's codes: 52 for an empty reply, 56 for a receive error and 63 for a body
        // over the size limit.
        int code;
    } rows[] = {
        {"closes before any byte", [](int) {}, 52},
        {"resets the connection mid-body",
         [](int connection) {
             test::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial");
             // Lingering for 0 seconds makes closing the socket send a reset. An ordinary close
             // would look to curl like a body cut short, which has a different code.
             const linger reset{1, 0};
             ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         },
         56},
        {"announces a 1 GB body",
         [&](int connection) { sendGigabyte(connection, "Content-Length: 1073741824\r\n"); }, 63},
        {"sends 1 GB without a length",
         [&](int connection) { sendGigabyte(connection, "Connection: close\r\n"); }, 63},
        {"sends gzip that inflates past the limit",
         [&bomb](int connection) {
             test::sendAll(connection,
                           "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                               std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
         },
         63},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        server.route("/hostile", test::Response{.raw = row.answer});
        const Failure failure = failureOf(server.url("/hostile"));
        EXPECT_EQ(failure.number(), row.code) << failure.description();
        EXPECT_FALSE(failure.description().empty());
    }
}

TEST_F(InetTest, ADripSlowerThanTheLimitFails) {
    server.route("/drip", test::Response{.raw = [](int connection) {
                     test::sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
                     // One byte every 2 s keeps the connection alive for about 50 s, past the 40 s
                     // allowed. Data never stops for long, so only a check of the average speed
                     // can end this.
                     for (int i = 0; i < 25; ++i) {
                         test::sendAll(connection, "x");
                         // An empty send transfers nothing but returns an error once the
                         // connection is broken, which ends the drip early. MSG_NOSIGNAL keeps
                         // that error from raising SIGPIPE and killing the test process.
                         if (::send(connection, "", 0, MSG_NOSIGNAL) < 0) return;
                         std::this_thread::sleep_for(2s);
                     }
                 }});
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(failureOf(server.url("/drip")).number(), 28);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 40s);
}

} // namespace
} // namespace zendrel
