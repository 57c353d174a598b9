#pragma once

// How the program starts the toolkit.
#include <glib.h>

namespace zendrel {

// Starts the toolkit, by start(), without OpenGL: the views render in software and the windows
// draw with cairo, and starting GL would only cost memory. A user's own GDK_GL still holds, and
// programs Zendrel starts later (the desktop's editor for the site log) are not handed the choice.
template <typename Start> auto startToolkitWithoutOpenGL(const Start& start) {
    const bool ours = g_getenv("GDK_GL") == nullptr;
    if (ours) g_setenv("GDK_GL", "disable", TRUE);
    auto started = start();
    if (ours) g_unsetenv("GDK_GL");
    return started;
}

} // namespace zendrel
