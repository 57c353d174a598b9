#pragma once

#include <gdkmm/pixbuf.h>

namespace zendrel {

// The program's own window icons, drawn rather than loaded so that no file can be missing.
Glib::RefPtr<Gdk::Pixbuf> browserIcon();
Glib::RefPtr<Gdk::Pixbuf> sourceIcon();

} // namespace zendrel
