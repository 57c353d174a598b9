#pragma once

// A client of the accessibility bus, run in a process of its own while this one's main loop
// answers its questions, as a screen reader would.
#include <chrono>
#include <string>
#include <vector>

namespace zendrel::test {

// Runs the command, which writes what it read to output; returns what it wrote, or a text in
// angle brackets saying why there is nothing.
std::string runBusClient(const std::vector<std::string>& command, const std::string& output,
                         std::chrono::seconds limit = std::chrono::seconds(45));

} // namespace zendrel::test
