#pragma once

// A small HTTP server on 127.0.0.1 for the tests: it answers from a table of routes, records
// every request it sees, and also stands in as the engine's proxy so that no request of a
// test ever leaves the machine.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zendrel::test {

struct Request {
    std::string method;
    std::string target; // as sent: a path, or a whole address when sent to a proxy
    std::string host;
    std::string path;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;                           // as sent, by its Content-Length
};

struct Response {
    int status = 200;
    std::string contentType = "text/html; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0}; // before the answer
    // When set, writes the whole answer itself on the connection, which closes afterwards.
    std::function<void(int connection)> raw;
};

// Sends bytes on a connection, ignoring a peer that has gone.
void sendAll(int connection, const std::string& data);
// Sends the head of a page and then one byte every interval (a server that drips, faster than
// any stall limit), until the peer has gone or time is up.
void drip(int connection, std::chrono::milliseconds every, std::chrono::seconds upTo);
// A download whose server announces `announced` bytes, sends `sent` of them and closes the
// connection in order, as if the body were whole.
std::function<void(int connection)> cutShort(const std::string& name, std::size_t announced,
                                             std::size_t sent);
// A download without a length that goes on for ever: 64 KiB every interval, until the peer has
// gone or time is up.
std::function<void(int connection)>
endless(const std::string& name, std::chrono::milliseconds every, std::chrono::seconds upTo);
// Waits, reading and dropping what comes, until the peer closes the connection or time is up.
void waitForClose(int connection, std::chrono::milliseconds timeout);

// An answer that sends its headers and the first bytes of its body at once and holds the rest
// until the test opens the gate. A gate also opens when it goes, so that no server thread
// outlives its test.
class Gate {
  public:
    Gate();
    ~Gate();
    Gate(const Gate&) = delete;
    Gate& operator=(const Gate&) = delete;

    void open();
    // Whether the answer has sent its first bytes and now waits at the gate.
    bool holding() const;
    // The answer's writer, for Response::raw, with more header lines when given (each ending in
    // CR LF).
    std::function<void(int connection)> answer(std::string body, std::size_t sentFirst,
                                               std::string headers = "") const;

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
        bool holding = false;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// An address on 127.0.0.1 where nothing listens: connections to it are refused. Its port stays
// bound (never listening) for the object's life, so no other test's server can take it over.
class ClosedPort {
  public:
    ClosedPort();
    ~ClosedPort();
    ClosedPort(const ClosedPort&) = delete;
    ClosedPort& operator=(const ClosedPort&) = delete;

    std::string url(const std::string& path) const;

  private:
    int socket_ = -1;
    std::uint16_t port_ = 0;
};

// A host name under .invalid that the system's resolver refuses without asking any server: its
// first label is longer than a name's label may be. The engine resolves it itself (it goes to
// no proxy), and the load fails as for a name that does not exist.
inline const std::string unresolvableHost = std::string(64, 'x') + ".invalid";

class TestServer {
  public:
    TestServer();
    ~TestServer();

    std::uint16_t port() const { return port_; }
    std::string url(const std::string& path) const;

    // A route answers requests whose path (less the query) equals the key.
    void route(const std::string& path, Response response);
    void route(const std::string& path, std::function<Response(const Request&)> handler);

    std::vector<Request> requests() const;
    std::size_t count(const std::string& path) const;
    void clearRequests();

  private:
    void serve();
    void handle(int client);

    int listener_ = -1;
    std::uint16_t port_ = 0;
    mutable std::mutex mutex_;
    std::map<std::string, std::function<Response(const Request&)>> routes_;
    std::vector<Request> requests_;
    std::vector<std::thread> workers_;
    std::vector<int> clients_; // open connections, -1 once closed
    std::thread acceptor_;
    bool stopping_ = false;
};

} // namespace zendrel::test
