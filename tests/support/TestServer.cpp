/*
 * Runs a small threaded HTTP server and the writers of its odd answers. One thread accepts
 * connections and gives each a worker, which reads requests in turn, records them, looks up a
 * handler by path and sends the response. Routes, recorded requests and the list of open
 * connections are shared between these threads and the test under one mutex, which is not held
 * while a handler runs or bytes are sent. A raw response takes over the connection instead, and
 * the functions that return writers, Gate::answer among them, build such responses.
 */
#include "TestServer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>
#include <utility>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zendrel::test {
void sendAll(int fd, const std::string& data) {
    std::size_t sent = 0;
    while (sent < data.size()) {
        // One send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a write to a
        // closed connection into an error; without it SIGPIPE would end the whole test process.
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

void drip(int connection, std::chrono::milliseconds every, std::chrono::seconds upTo) {
    // The announced length far exceeds what follows at once, so the client keeps waiting for the
    // rest of the page.
    sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 100000\r\n"
                        "Connection: close\r\n\r\n<p>");
    const auto end = std::chrono::steady_clock::now() + upTo;
    while (std::chrono::steady_clock::now() < end && ::send(connection, "x", 1, MSG_NOSIGNAL) == 1)
        std::this_thread::sleep_for(every);
}

std::function<void(int)> cutShort(const std::string& name, std::size_t announced,
                                  std::size_t sent) {
    // Captures by value, since the writer runs later on a worker thread, when the arguments are
    // gone. With announced 1000 and sent 400, the client reads 400 bytes and then meets the end of
    // the stream 600 bytes early.
    return [=](int connection) {
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Disposition: attachment; filename=\"" +
                                name + "\"\r\nContent-Length: " + std::to_string(announced) +
                                "\r\nConnection: close\r\n\r\n" + std::string(sent, 'c'));
        ::shutdown(connection, SHUT_WR);
        // Only the sending side is shut so far. Reading on until the client closes keeps the
        // worker's close from resetting the connection while the client may still be reading.
        waitForClose(connection, std::chrono::seconds(10));
    };
}

std::function<void(int)> endless(const std::string& name, std::chrono::milliseconds every,
                                 std::chrono::seconds upTo) {
    return [=](int connection) {
        // With no Content-Length the body lasts until the connection closes, so the client cannot
        // tell how much is left.
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                            "Content-Disposition: attachment; filename=\"" +
                                name + "\"\r\nConnection: close\r\n\r\n");
        const std::string chunk(64 << 10, 'e');
        const auto end = std::chrono::steady_clock::now() + upTo;
        while (std::chrono::steady_clock::now() < end) {
            const ssize_t n = ::send(connection, chunk.data(), chunk.size(), MSG_NOSIGNAL);
            if (n <= 0) return;
            std::this_thread::sleep_for(every);
        }
    };
}

void waitForClose(int connection, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char sink[4096];
    while (std::chrono::steady_clock::now() < deadline) {
        // Polls in slices of 100 ms, so the deadline is checked even when the peer stays silent. A
        // recv of 0 is the peer's orderly close and a negative one an error; both end the wait.
        pollfd waiting{connection, POLLIN, 0};
        if (::poll(&waiting, 1, 100) > 0 && ::recv(connection, sink, sizeof sink, 0) <= 0) return;
    }
}

Gate::Gate() = default;

Gate::~Gate() {
    open();
}

// The gate stays open from then on: an answer that reaches it later passes without waiting.
void Gate::open() {
    std::lock_guard lock(state_->mutex);
    state_->open = true;
    state_->opened.notify_all();
}

bool Gate::holding() const {
    std::lock_guard lock(state_->mutex);
    return state_->holding;
}

std::function<void(int)> Gate::answer(std::string body, std::size_t sentFirst,
                                      std::string headers) const {
    // The writer shares ownership of the state, so it can still wait on it and finish after the
    // Gate itself is destroyed. sentFirst must not exceed the body's size, as substr throws beyond
    // the end. The Content-Length covers the whole body, so the client knows that more is due.
    return [state = state_, body = std::move(body), sentFirst,
            headers = std::move(headers)](int connection) {
        sendAll(connection, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                            "Content-Length: " +
                                std::to_string(body.size()) +
                                "\r\nCache-Control: no-store\r\n"
                                "Connection: close\r\n" +
                                headers + "\r\n" + body.substr(0, sentFirst));
        std::unique_lock lock(state->mutex);
        // Set only after the first bytes went out, so a test that sees holding() return true knows
        // they were sent.
        state->holding = true;
        // Bounded all the same, so that no server thread can wait for ever.
        state->opened.wait_for(lock, std::chrono::seconds(60), [&] { return state->open; });
        state->holding = false;
        // Released before sending, so a client that reads slowly cannot block open() or holding().
        lock.unlock();
        sendAll(connection, body.substr(sentFirst));
    };
}

namespace {

std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// Binds to port 0, which makes the system pick a free port, and reads the choice back with
// getsockname. As listen is not called, connecting to that port is refused.
ClosedPort::ClosedPort() {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
        throw std::runtime_error("no port to hold closed");
    socklen_t length = sizeof address;
    ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

ClosedPort::~ClosedPort() {
    ::close(socket_);
}

std::string ClosedPort::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

TestServer::TestServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    // Listening starts before the thread does, so a test can connect as soon as the constructor
    // returns: the connection queues until it is accepted.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 64) != 0)
        throw std::runtime_error("test server cannot listen");
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { serve(); });
}

// The order matters. stopping_ is set before the shutdown wakes the accept, so that serve() sees
// it and returns. Joining the acceptor next means that no worker can be added while the lists are
// walked. Shutting the clients down then wakes workers blocked on a socket. A worker still in a
// response's delay, or waiting at a Gate, is waited for.
TestServer::~TestServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    ::shutdown(listener_, SHUT_RDWR);
    ::close(listener_);
    acceptor_.join();
    {
        std::lock_guard lock(mutex_);
        for (int client : clients_)
            if (client >= 0) ::shutdown(client, SHUT_RDWR);
    }
    // Joined without the mutex, which each worker needs in order to finish.
    for (auto& worker : workers_)
        worker.join();
}

std::string TestServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

void TestServer::route(const std::string& path, Response response) {
    route(path, [response = std::move(response)](const Request&) { return response; });
}

// A second route for the same path replaces the first, and requests that arrive later get the new
// one.
void TestServer::route(const std::string& path, std::function<Response(const Request&)> handler) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(handler);
}

// Returns a copy, since workers may append to the list meanwhile.
std::vector<Request> TestServer::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

std::size_t TestServer::count(const std::string& path) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        requests_.begin(), requests_.end(), [&](const Request& r) { return r.path == path; }));
}

void TestServer::clearRequests() {
    std::lock_guard lock(mutex_);
    requests_.clear();
}

void TestServer::serve() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        // Taken only after accept4 returns, so waiting for a client does not block the test's
        // calls.
        std::lock_guard lock(mutex_);
        if (stopping_) {
            if (client >= 0) ::close(client);
            return;
        }
        if (client < 0) continue;
        clients_.push_back(client);
        workers_.emplace_back([this, client] {
            handle(client);
            // Forgetting the descriptor and closing it happen under one lock. Otherwise the system
            // could reuse the number in between, and the destructor would shut down a stranger's
            // connection.
            std::lock_guard done(mutex_);
            std::replace(clients_.begin(), clients_.end(), client, -1);
            ::close(client);
        });
    }
}

// Serves one connection until the peer closes it, 10 seconds pass without data, or a raw answer
// has been written. The buffer outlives each round, so bytes of a next request that arrived early
// are kept for it.
void TestServer::handle(int client) {
    std::string buffer;
    char chunk[8192];
    for (;;) {
        // Read one request head, then its body by its length.
        std::size_t end;
        while ((end = buffer.find("\r\n\r\n")) == std::string::npos) {
            pollfd waiting{client, POLLIN, 0};
            if (::poll(&waiting, 1, 10000) <= 0) return;
            const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
            if (n <= 0) return;
            buffer.append(chunk, static_cast<std::size_t>(n));
        }
        const std::string head = buffer.substr(0, end);
        buffer.erase(0, end + 4);

        Request request;
        std::size_t lineEnd = head.find("\r\n");
        const std::string first = head.substr(0, lineEnd);
        const auto space1 = first.find(' ');
        const auto space2 = first.find(' ', space1 + 1);
        request.method = first.substr(0, space1);
        request.target = first.substr(space1 + 1, space2 - space1 - 1);
        // lineEnd stands at the CR LF before the header line to be read. On the last line next is
        // npos, and substr cuts the overlong count to the end of the head.
        while (lineEnd != std::string::npos && lineEnd < head.size()) {
            const std::size_t next = head.find("\r\n", lineEnd + 2);
            const std::string line = head.substr(lineEnd + 2, next - lineEnd - 2);
            const auto colon = line.find(':');
            if (colon != std::string::npos) {
                std::string name = line.substr(0, colon);
                std::transform(name.begin(), name.end(), name.begin(),
                               [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
                // Splits at the first colon only, so "Host: a:80" gives "host" and "a:80". When a
                // name repeats, the last value stays.
                request.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
            }
            lineEnd = next;
        }
        request.host = request.headers["host"];
        if (const auto length = request.headers.find("content-length");
            length != request.headers.end()) {
            const std::size_t wanted = std::stoul(length->second);
            // Part of the body may have come along with the head, so only what is missing is read.
            while (buffer.size() < wanted) {
                pollfd waiting{client, POLLIN, 0};
                if (::poll(&waiting, 1, 10000) <= 0) return;
                const ssize_t n = ::recv(client, chunk, sizeof chunk, 0);
                if (n <= 0) return;
                buffer.append(chunk, static_cast<std::size_t>(n));
            }
            request.body = buffer.substr(0, wanted);
            buffer.erase(0, wanted);
        }
        request.path = request.target;
        if (request.path.rfind("http://", 0) == 0) {
            const auto slash = request.path.find('/', 7);
            request.path = slash == std::string::npos ? "/" : request.path.substr(slash);
        }
        if (const auto query = request.path.find('?'); query != std::string::npos)
            request.path.erase(query);

        std::function<Response(const Request&)> handler;
        {
            std::lock_guard lock(mutex_);
            // Recorded before the handler and any delay, so a test can count a request whose
            // answer is still pending. The handler is copied out and called without the lock, so
            // it may itself use route() or count().
            requests_.push_back(request);
            if (auto it = routes_.find(request.path); it != routes_.end()) handler = it->second;
        }
        Response response;
        if (handler) {
            response = handler(request);
        } else {
            response.status = 404;
            response.body = "<html><body>Not found</body></html>";
        }
        if (response.delay.count() > 0) std::this_thread::sleep_for(response.delay);
        // The writer decides how its answer ends, so the connection is not used for another
        // request.
        if (response.raw) {
            response.raw(client);
            return;
        }
        std::string answer = "HTTP/1.1 " + std::to_string(response.status) + " " +
                             reason(response.status) + "\r\nContent-Type: " + response.contentType +
                             "\r\nContent-Length: " + std::to_string(response.body.size()) +
                             "\r\nCache-Control: no-store\r\n";
        // Added after the built-in headers, not in place of them.
        for (const auto& [name, value] : response.headers)
            answer += name + ": " + value + "\r\n";
        answer += "\r\n";
        // A HEAD answer still carries the length that the body would have had.
        if (request.method != "HEAD") answer += response.body;
        sendAll(client, answer);
    }
}

} // namespace zendrel::test
