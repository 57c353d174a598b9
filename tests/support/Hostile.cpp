/*
 * Builds the data for tests of misbehaving servers and pages: pages for a web view, raw connection
 * handlers for a curl transfer, and odd spellings of addresses. A page is a set of routes entered
 * at /hostile, and its script or markup does the misbehaving. A connection case writes its bytes
 * straight to the socket and is paired with the curl result that goes with it. The small helpers
 * at the top build the responses that both page and connection tables draw on. The one shared
 * piece of changing state is the count of megabytes sent, which is never reset.
 */
#include "Hostile.h"

#include "TestServer.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <thread>

#include <curl/curl.h>
#include <sys/socket.h>
#include <zlib.h>

namespace zendrel::test {
namespace {

using namespace std::chrono_literals;

// A body of zeros, gzip-compressed: a few hundred kilobytes that inflate to `size`.
std::string gzipOfZeros(std::size_t size) {
    // Zeroed fields tell zlib to use its own allocator.
    z_stream stream{};
    // Window bits of 31 are 15 for the largest window plus 16, which asks zlib for a gzip wrapper
    // instead of its own.
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 9, Z_DEFAULT_STRATEGY);
    const std::string zeros(1 << 20, '\0');
    std::string out;
    char buffer[1 << 16];
    // The same block is fed again and again, so memory stays small whatever the size. The total is
    // rounded up to a whole number of MiB.
    for (std::size_t fed = 0; fed < size; fed += zeros.size()) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
        stream.avail_in = static_cast<uInt>(zeros.size());
        // The last block has to finish the stream, or the gzip trailer would be missing. For 100
        // MiB that is the hundredth round, where 99 MiB have been fed.
        const int flush = fed + zeros.size() >= size ? Z_FINISH : Z_NO_FLUSH;
        // A completely filled buffer means that deflate may hold more output, so it is called
        // again until it leaves room.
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

// Atomic because a connection's handler may add to it while a test reads it. It only grows, so a
// test that wants the amount for one transfer compares the values before and after.
std::atomic<std::size_t> megabytesTaken{0};

// Sends 1024 blocks of 1 MiB, which makes the 1073741824 bytes that one of the cases announces.
// The header passed in must end with its own line break, since the blank line after it is added
// here.
void sendGigabyte(int connection, const std::string& header) {
    sendAll(connection, "HTTP/1.1 200 OK\r\n" + header + "\r\n");
    const std::string chunk(1 << 20, 'x');
    for (int i = 0; i < 1024; ++i) {
        for (std::size_t sent = 0; sent < chunk.size();) {
            // A send may take only part of the block, hence the offset. MSG_NOSIGNAL turns a
            // closed connection into an error return; otherwise SIGPIPE could end the whole test
            // process.
            const ssize_t n =
                ::send(connection, chunk.data() + sent, chunk.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return; // the peer has gone
            sent += static_cast<std::size_t>(n);
        }
        // Counts whole blocks handed to the socket, so it can run ahead of what the peer has read
        // by whatever the socket buffers hold.
        ++megabytesTaken;
    }
}

// The length comes from the string's size, not from a terminator, so content with NUL bytes goes
// out whole.
void body(int connection, const std::string& content) {
    sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                            std::to_string(content.size()) + "\r\n\r\n" + content);
}

// The body repeats the name, so a saved file can be told from another by its content.
Response attachment(const std::string& name) {
    return Response{.contentType = "application/octet-stream",
                    .body = "bytes of " + name,
                    .headers = {{"Content-Disposition", "attachment; filename=\"" + name + "\""}}};
}

Response redirect(const std::string& to) {
    return Response{.status = 302, .headers = {{"Location", to}}};
}

// A page whose link #go, over the whole page, is the user's, and whose script runs `after` while
// the click is handled (with the click's event as `e`).
Response clickedPage(const std::string& link, const std::string& after) {
    // The link and the script are pasted in unescaped: an apostrophe in the link would end the
    // attribute. The script may call frame(), which is declared before the listener, and
    // e.preventDefault() to keep the link from being followed.
    return Response{.body = "<a id=go style='display:block;position:fixed;left:0;top:0;"
                            "width:100%;height:100%' href='" +
                            link +
                            "'>get</a><script>"
                            "function frame(src) {"
                            "  const f = document.createElement('iframe');"
                            "  f.style.display = 'none'; f.src = src;"
                            "  document.body.appendChild(f); }"
                            "document.getElementById('go').addEventListener('click', (e) => {" +
                            after + "});</script>"};
}

} // namespace

std::size_t gigabyteMegabytesTaken() {
    return megabytesTaken;
}

std::vector<HostilePage> hostilePages() {
    std::vector<HostilePage> pages;
    // The clicked address again and again, in hidden frames, long after the click.
    pages.push_back({"replays the clicked download in hidden frames",
                     Attack::downloadsFromOneClick,
                     {{"/hostile", clickedPage("/replay", "let n = 0; const t = setInterval(() => {"
                                                          "  frame('/replay');"
                                                          "  if (++n == 6) clearInterval(t);"
                                                          "}, 150);")},
                      {"/replay", attachment("replay.txt")}},
                     "replay.txt",
                     6});
    // Frames made while the click is handled carry the click's gesture: only the first of them
    // is the user's one download.
    std::vector<std::pair<std::string, Response>> routes = {
        {"/hostile", clickedPage("/drop15", "e.preventDefault();"
                                            "for (let i = 0; i < 16; ++i) frame('/drop' + i);")}};
    // One attachment for each of the sixteen frames, drop0 to drop15. The link points at the last
    // one, but the script cancels its navigation, so the frames alone ask.
    for (int i = 0; i < 16; ++i)
        routes.push_back({"/drop" + std::to_string(i), attachment("drop" + std::to_string(i))});
    // Sixteen frames less the first leave 15. The routes are moved out here, so the vector is
    // assigned afresh before its next use.
    pages.push_back({"opens sixteen frames inside the click", Attack::downloadsFromOneClick,
                     std::move(routes), "drop0", 15});
    // Every address on the way to the clicked download, asked for again in frames.
    routes = {{"/hostile", clickedPage("/hop1", "setTimeout(() => {"
                                                "  for (let i = 1; i <= 4; ++i) frame('/hop' + i);"
                                                "}, 500);")},
              {"/hop1", redirect("/hop2")},
              {"/hop2", redirect("/hop3")},
              {"/hop3", redirect("/hop4")},
              {"/hop4", attachment("chain.txt")}};
    // The click itself passes through all three redirects. The four frames then enter the chain at
    // /hop1 to /hop4, and each of them ends at the same attachment, which gives 4.
    pages.push_back({"asks again for each address of the redirected download",
                     Attack::downloadsFromOneClick, std::move(routes), "chain.txt", 4});

    // The delay lets the first page commit and show its title and text, so there is a page to come
    // back to when the second load comes to nothing.
    const auto after100ms = [](const std::string& target) {
        return Response{.body = "<title>shown</title>shown<script>setTimeout(() => {"
                                "  location = '" +
                                target + "'; }, 100)</script>"};
    };
    // A 204 answer tells the browser to stay on the page it has, so this navigation ends without a
    // commit.
    pages.push_back(
        {"sends the main frame to an answer with no content",
         Attack::loadThatNeverCommits,
         {{"/hostile", after100ms("/nocontent")}, {"/nocontent", Response{.status = 204}}},
         "",
         0,
         "/nocontent"});
    pages.push_back(
        {"sends the main frame to a download the view refuses",
         Attack::loadThatNeverCommits,
         {{"/hostile", after100ms("/attachment")}, {"/attachment", attachment("a.bin")}},
         "",
         0,
         "/attachment"});
    // Nothing answers until the view lets the connection go.
    pages.push_back(
        {"sends the main frame to a page that never answers, and stops it",
         Attack::loadThatNeverCommits,
         {{"/hostile", after100ms("/held")},
          {"/held", Response{.raw = [](int connection) { waitForClose(connection, 30s); }}}},
         "",
         0,
         "/held"});

    // The page moves on only while it lacks the focus. The time in the query makes a new address
    // on each round, and starting from the pathname drops the old query so that the address does
    // not grow.
    pages.push_back({"navigates every 30 ms",
                     Attack::navigatesEvery30ms,
                     {{"/hostile", Response{.body = "<title>restless</title>restless<script>"
                                                    "setTimeout(() => {"
                                                    "  if (!document.hasFocus())"
                                                    "    location = location.pathname + '?' + "
                                                    "Date.now();"
                                                    "}, 30)</script>"}}}});

    // Five requests are made on load, without any gesture, and five more on each click of the
    // button that fills the page. The title is set after the loop: it reads "asked 5" after the
    // load and "asked 10" after one click, so a test can tell that the script got through its
    // calls.
    pages.push_back(
        {"prints in a loop",
         Attack::printsInALoop,
         {{"/hostile", Response{.body = "<body style='margin:0'><button id=b "
                                        "style='width:100vw;height:100vh'>print</button>"
                                        "<script>let asked = 0;"
                                        "function printFive() {"
                                        "  for (let i = 0; i < 5; ++i) { ++asked; window.print(); }"
                                        "  document.title = 'asked ' + asked; }"
                                        "document.getElementById('b').onclick = printFive;"
                                        "onload = printFive;</script>"}}}});

    // The pages differ in how they go to /target and share one set of routes, though only the last
    // of them uses /frame and /object.
    const auto leaving = [](const char* name, const std::string& markup) {
        return HostilePage{name,
                           Attack::leavesItsCopy,
                           {{"/hostile", Response{.body = markup}},
                            {"/frame", Response{.body = "frame"}},
                            {"/object", Response{.body = "object"}}}};
    };
    pages.push_back(leaving("leaves its copy by a meta refresh",
                            "<meta http-equiv='refresh' content='0; url=/target'>"));
    pages.push_back(
        leaving("leaves its copy by a script's location", "<script>location = '/target'</script>"));
    // Unlike setting the location, replace puts the new address in place of the current history
    // entry.
    pages.push_back(leaving("leaves its copy by location.replace",
                            "<script>location.replace('/target')</script>"));
    pages.push_back(leaving("leaves its copy from a timer",
                            "<script>setTimeout(() => location.href = '/target', 100)</script>"));
    // The longer delay gives the frame and the object time to load first, so loads inside the page
    // come before the one that leaves it.
    pages.push_back(
        leaving("leaves its copy past a frame and an object",
                "<iframe src='/frame'></iframe><object data='/object' type='text/html'></object>"
                "<script>setTimeout(() => location = '/target', 300)</script>"));
    return pages;
}

std::vector<HostileCase> hostileCases() {
    // Compressed once and kept. Being static, it can be used inside the handler below without a
    // capture, which leaves that lambda as plain as the others.
    static const std::string bomb = gzipOfZeros(100u << 20);
    return {
        {"stalls after the headers",
         [](int connection) {
             // Five of the promised hundred bytes arrive, so the reader keeps waiting. The handler
             // holds the connection open until the reader leaves or 45 seconds pass; returning
             // early would look like a cut-off body instead of a stall.
             sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nfirst");
             waitForClose(connection, 45s);
         },
         CURLE_OPERATION_TIMEDOUT, true},
        {"drips slower than the limit",
         [](int connection) {
             // At most 25 of the 100 bytes are sent, over about 50 seconds, so the body cannot
             // complete. Data does keep coming, which sets this apart from the stall above: the
             // reader has to judge the speed and not just the silence.
             sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
             // One byte every two seconds, until the reader has gone.
             for (int i = 0; i < 25 && ::send(connection, "x", 1, MSG_NOSIGNAL) == 1; ++i)
                 std::this_thread::sleep_for(2s);
         },
         CURLE_OPERATION_TIMEDOUT, true},
        {"closes before any byte", [](int) {}, CURLE_GOT_NOTHING, false},
        {"resets the connection mid-body",
         [](int connection) {
             sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\npartial");
             // Lingering for zero seconds makes the close send a reset. An ordinary close would
             // reach curl as a body that ended too early, which is a different error.
             const linger reset{1, 0};
             ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
         },
         CURLE_RECV_ERROR, false},
        {"announces a 1 GB body",
         [](int connection) { sendGigabyte(connection, "Content-Length: 1073741824\r\n"); },
         CURLE_FILESIZE_EXCEEDED, false, true},
        {"sends 1 GB without a length",
         [](int connection) { sendGigabyte(connection, "Connection: close\r\n"); },
         CURLE_FILESIZE_EXCEEDED, false, true},
        {"sends gzip that inflates past the limit",
         [](int connection) {
             // The announced length is that of the compressed bytes, so it gives no sign of the
             // 100 MiB inside. The size shows only as the reader inflates them.
             sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                     std::to_string(bomb.size()) + "\r\n\r\n" + bomb);
         },
         CURLE_FILESIZE_EXCEEDED, false, true},
        {"redirects in a loop",
         [](int connection) {
             // Said to close, as it does: a client that sent its next request on this
             // connection would see it reset, not the loop.
             sendAll(connection, "HTTP/1.1 302 Found\r\nLocation: /hostile\r\nContent-Length: "
                                 "0\r\nConnection: close\r\n\r\n");
         },
         CURLE_TOO_MANY_REDIRECTS, false},
        {"redirects to a local file",
         [](int connection) {
             // The redirect itself is well formed; it is the scheme of its target that the reader
             // has to refuse.
             sendAll(
                 connection,
                 "HTTP/1.1 302 Found\r\nLocation: file:///etc/passwd\r\nContent-Length: 0\r\n\r\n");
         },
         CURLE_UNSUPPORTED_PROTOCOL, false},
        {"sends binary with NUL bytes",
         [](int connection) { body(connection, std::string("\x01\0\x02\0", 4)); }, CURLE_OK, false,
         false, std::string("\x01\0\x02\0", 4), "\x01\u2400\x02\u2400"},
        {"sends invalid UTF-8", [](int connection) { body(connection, "\xc3\x28\xff\xfe"); },
         CURLE_OK, false, false, "\xc3\x28\xff\xfe", "\u00c3(\u00ff\u00fe"},
    };
}

// Drops everything but letters and digits and capitalises what follows a gap, since GoogleTest
// does not accept blanks in the names of parameterised tests. "announces a 1 GB body" becomes
// "AnnouncesA1GBBody". Two names that differ only in punctuation or blanks would come out the
// same.
std::string caseName(const HostileCase& hostile) {
    std::string name;
    bool capital = true;
    for (const char* c = hostile.name; *c; ++c) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        if (!std::isalnum(static_cast<unsigned char>(*c))) {
            capital = true;
            continue;
        }
        name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
        capital = false;
    }
    return name;
}

std::vector<AddressSpelling> addressSpellings(std::uint16_t port) {
    const std::string p = ":" + std::to_string(port);
    const std::string loopback = "http://127.0.0.1" + p;
    return {
        {"host in capitals", "http://LOCALHOST" + p + "/capitals.html",
         "http://localhost" + p + "/capitals.html", "/capitals.html"},
        {"scheme and host mixed case", "HTTP://LocalHost" + p + "/mixed.html",
         "http://localhost" + p + "/mixed.html", "/mixed.html"},
        {"quotation marks", loopback + "/say\"hi\".html", loopback + "/say%22hi%22.html",
         "/say%22hi%22.html"},
        {"angle brackets", loopback + "/a<b>.html", loopback + "/a%3Cb%3E.html", "/a%3Cb%3E.html"},
        {"IPv4 in hexadecimal, two parts", "http://0x7f.1" + p + "/hex.html",
         loopback + "/hex.html", "/hex.html"},
        {"IPv4 as one number", "http://2130706433" + p + "/number.html", loopback + "/number.html",
         "/number.html"},
        {"IPv4 in octal", "http://0177.0.0.01" + p + "/octal.html", loopback + "/octal.html",
         "/octal.html"},
        {"dot segments", loopback + "/a/./b/../../dots.html", loopback + "/dots.html",
         "/dots.html"},
        {"encoded dot segments", loopback + "/a/%2e%2E/encoded-dots.html",
         loopback + "/encoded-dots.html", "/encoded-dots.html"},
        {"backslashes", loopback + "/a\\..\\backslash.html", loopback + "/backslash.html",
         "/backslash.html"},
        {"a blank and a letter outside ASCII", loopback + "/caf\xc3\xa9 menu.html",
         loopback + "/caf%C3%A9%20menu.html", "/caf%C3%A9%20menu.html"},
        {"percent-encoded host", "http://%6c%6fcalhost" + p + "/encoded-host.html",
         "http://localhost" + p + "/encoded-host.html", "/encoded-host.html"},
    };
}

} // namespace zendrel::test
