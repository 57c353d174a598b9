#pragma once

// The transfer component's fetch waited for as a call that returns: the test runs the main
// loop until the answer comes.
#include "Inet.h"
#include "Wait.h"

#include <functional>
#include <optional>
#include <string>

#include <glib.h>

namespace zendrel::test {

// What the fetch of the address brought; a fetch still under way after three minutes is
// cancelled, so that a fetch that never ends fails the test instead of hanging it.
inline InetAnswer answerOf(Inet& inet, const std::string& address) {
    std::optional<InetAnswer> answer;
    inet.OpenURL(address, 0, [&answer](InetAnswer fetched) { answer = std::move(fetched); });
    const guint limit = g_timeout_add_seconds(
        180,
        [](gpointer component) -> gboolean {
            static_cast<Inet*>(component)->Cancel();
            return G_SOURCE_REMOVE;
        },
        &inet);
    while (!answer)
        g_main_context_iteration(nullptr, TRUE);
    if (GSource* source = g_main_context_find_source_by_id(nullptr, limit))
        g_source_destroy(source);
    return std::move(*answer);
}

// The body, or the failure thrown.
inline std::string fetched(Inet& inet, const std::string& address) {
    return answerOf(inet, address).take();
}

// Calls the step from the main loop, later.
inline void later(std::function<void()> step) {
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer held) -> gboolean {
            (*static_cast<std::function<void()>*>(held))();
            return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(step)),
        [](gpointer held) { delete static_cast<std::function<void()>*>(held); });
}

} // namespace zendrel::test
