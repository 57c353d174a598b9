#pragma once

// How every test waits: the main loop runs until what it waits for has happened.
#include <chrono>
#include <functional>

#include <glib.h>

namespace zendrel::test {

// Runs the main loop until the condition holds or the time is up; returns the condition. While
// the loop has nothing to do, the condition is looked at again every 2 ms, so that one another
// thread makes true (a server's count of requests) is seen as well.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) g_usleep(2000);
    }
    return true;
}

} // namespace zendrel::test
