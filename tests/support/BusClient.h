#pragma once

// A client of the accessibility bus, run in a process of its own while this one's main loop
// answers its questions, as a screen reader would.
#include <chrono>
#include <string>
#include <vector>

#include <sigc++/connection.h>

namespace zendrel::test {

// Runs the command, which writes what it read to output; returns what it wrote, or a text in
// angle brackets saying why there is nothing.
std::string runBusClient(const std::vector<std::string>& command, const std::string& output,
                         std::chrono::seconds limit = std::chrono::seconds(45));

// A client started and left running while the test goes on, this process's main loop answering
// it whenever the test waits.
class BusClient {
  public:
    BusClient(const std::vector<std::string>& command, std::string output);
    // Ended if it is still running.
    ~BusClient();
    BusClient(const BusClient&) = delete;
    BusClient& operator=(const BusClient&) = delete;

    // Waits for the client to end; what it wrote, or a text in angle brackets saying why
    // there is nothing.
    std::string finish(std::chrono::seconds limit = std::chrono::seconds(45));

  private:
    std::string output_;
    int child_ = 0;
    bool ended_ = false;
    int status_ = -1;
    sigc::connection watch_;
};

} // namespace zendrel::test
