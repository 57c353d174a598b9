#pragma once

// Servers that misbehave, for the transfer component and the windows that use it.
#include <functional>
#include <string>
#include <vector>

namespace zendrel::test {

struct HostileCase {
    const char* name;
    std::function<void(int connection)> answer; // writes the whole answer itself
    int code;           // the transfer component's failure number, 0 when the fetch succeeds
    bool slow;          // runs into the component's time limits, about 30 s
    bool large = false; // a body of a gigabyte, or one that inflates past the limit
};

std::vector<HostileCase> hostileCases();

} // namespace zendrel::test
