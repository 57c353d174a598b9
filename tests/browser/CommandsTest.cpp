// The window's table of commands holds together as it grows: no key, access key or mouse button
// of the window is taken twice (the later row would never run), and whatever offers a command
// has a handler to run.
#include "BrowserFixture.h"
#include "GOwned.h"

#include <map>
#include <string_view>
#include <utility>

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

namespace zendrel {
namespace {

using CommandsTest = test::BrowserFixture;

std::string labelOf(guint key, GdkModifierType modifiers) {
    return GText(gtk_accelerator_get_label(key, modifiers)).get();
}

// The key of a caption's access key, or 0 for a caption without one.
guint accessKeyOf(std::string_view caption) {
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        return gdk_keyval_to_lower(gdk_unicode_to_keyval(static_cast<guchar>(caption[i + 1])));
    }
    return 0;
}

TEST_F(CommandsTest, EachKeyAndMouseButtonOfTheWindowRunsOneCommand) {
    frmBrowser& w = *first;
    const auto ctrl = GDK_CONTROL_MASK;
    const auto alt = GDK_MOD1_MASK;
    std::map<std::pair<guint, GdkModifierType>, std::string> keys;
    std::map<guint, std::string> mouseButtons;
    const auto take = [&](guint key, GdkModifierType modifiers, const std::string& command) {
        const auto [taken, fresh] = keys.emplace(std::pair{key, modifiers}, command);
        EXPECT_TRUE(fresh) << command << " takes " << labelOf(key, modifiers) << " of "
                           << taken->second;
    };
    take(GDK_KEY_d, alt, "the address label's access key");
    for (const WindowCommand& command : w.commands()) {
        const std::string name =
            command.caption ? command.caption
            : command.item  ? "a separator"
            : command.keys.empty()
                ? "a row"
                : "the command of " + labelOf(command.keys[0].key, command.keys[0].modifiers);
        SCOPED_TRACE(name);
        // The access keys that work wherever the focus is: the menu bar's and the buttons'.
        const bool accessKeyOfTheWindow = command.button || (command.item && !command.menu);
        if (command.caption && accessKeyOfTheWindow) {
            const guint key = accessKeyOf(command.caption);
            EXPECT_NE(key, 0U) << "no access key";
            take(key, alt, name);
        }
        if (command.shortcut) take(command.shortcut, ctrl, name);
        for (const CommandKey& key : command.keys)
            take(key.key, key.modifiers, name);
        if (command.mouseButton) {
            const auto [taken, fresh] = mouseButtons.emplace(command.mouseButton, name);
            EXPECT_TRUE(fresh) << "mouse button " << command.mouseButton << " of " << taken->second;
        }
        const bool separator = dynamic_cast<Gtk::SeparatorMenuItem*>(command.item) != nullptr;
        const bool offered = command.button || !command.keys.empty() || command.mouseButton ||
                             (command.item && !command.submenu && !separator);
        EXPECT_EQ(command.handler != nullptr, offered)
            << (offered ? "offered with no handler" : "a handler that nothing offers");
    }
}

} // namespace
} // namespace zendrel
