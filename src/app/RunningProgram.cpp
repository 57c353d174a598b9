#include "RunningProgram.h"

#include "GOwned.h"

#include <gio/gio.h>

namespace zendrel {

// What a GApplication start sends its primary instance: the arguments as byte strings, and the
// start's folder and startup notification, so that the desktop gives the new window the focus.
std::optional<int> handToRunningProgram(const std::vector<std::string>& arguments,
                                        const std::string& folder) {
    GOwned<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!bus) return std::nullopt;
    GVariantBuilder handed;
    g_variant_builder_init(&handed, G_VARIANT_TYPE("aay"));
    for (const std::string& argument : arguments)
        g_variant_builder_add_value(&handed, g_variant_new_bytestring(argument.c_str()));
    GVariantBuilder platform;
    g_variant_builder_init(&platform, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&platform, "{sv}", "cwd", g_variant_new_bytestring(folder.c_str()));
    for (const auto& [variable, key] : {std::pair{"DESKTOP_STARTUP_ID", "desktop-startup-id"},
                                        std::pair{"XDG_ACTIVATION_TOKEN", "activation-token"}})
        if (const char* value = g_getenv(variable))
            g_variant_builder_add(&platform, "{sv}", key, g_variant_new_string(value));
    // Without an owner of the name the bus answers at once, and starts nothing in its place.
    GVariant* answer = g_dbus_connection_call_sync(
        bus.get(), ZENDREL_APP_ID, ZENDREL_APP_PATH, "org.gtk.Application", "CommandLine",
        g_variant_new("(oaaya{sv})", ZENDREL_APP_PATH "/CommandLine", &handed, &platform),
        G_VARIANT_TYPE("(i)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, nullptr, nullptr);
    if (!answer) return std::nullopt;
    gint32 status = 0;
    g_variant_get(answer, "(i)", &status);
    g_variant_unref(answer);
    return status;
}

} // namespace zendrel
