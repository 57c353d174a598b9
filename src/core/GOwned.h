#pragma once

// Owners for what GLib hands over: a text that is ours to free, a reference that is ours
// to drop.
#include <memory>

#include <glib-object.h>

namespace zendrel {

struct GFreeText {
    void operator()(char* text) const { g_free(text); }
};
using GText = std::unique_ptr<char, GFreeText>;

struct GUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GOwned = std::unique_ptr<T, GUnref>;

} // namespace zendrel
