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

// A GObject type of ours, registered once: its instance and class structures, its parent and
// the function that fills its class. The custom accessibles are made this way.
template <class Instance, class Class>
GType registerStaticType(GType parent, const char* name, GClassInitFunc classInit) {
    GTypeInfo info{};
    info.class_size = static_cast<guint16>(sizeof(Class));
    info.class_init = classInit;
    info.instance_size = static_cast<guint16>(sizeof(Instance));
    return g_type_register_static(parent, name, &info, GTypeFlags(0));
}

// The same, implementing one interface as well, whose functions initializeInterface fills.
template <class Instance, class Class, class Interface, void (*initializeInterface)(Interface*)>
GType registerStaticType(GType parent, const char* name, GClassInitFunc classInit,
                         GType interface) {
    const GType type = registerStaticType<Instance, Class>(parent, name, classInit);
    const GInterfaceInfo info{
        [](gpointer table, gpointer) { initializeInterface(static_cast<Interface*>(table)); },
        nullptr, nullptr};
    g_type_add_interface_static(type, interface, &info);
    return type;
}

} // namespace zendrel
