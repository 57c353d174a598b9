#include "frmSource.h"

#include "Twips.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {

frmSource::frmSource(const Glib::RefPtr<Gdk::Pixbuf>& icon) {
    set_title("View Source");
    if (icon) set_icon(icon);
    set_default_size(toPixels(7125), toPixels(3195));
    // The text box keeps its place and size whatever the window's size.
    txtSource.set_size_request(toPixels(6855), toPixels(2895));
    client_.put(txtSource, toPixels(120), toPixels(120));
    add(client_);
    client_.show_all();
    // Ahead of the text box, which takes the keys that move its caret.
    signal_key_press_event().connect([this](GdkEventKey* key) { return Form_KeyDown(*key); },
                                     false);
}

// Escape and Ctrl+W close the window, as its close box does; Ctrl+Q closes every window.
bool frmSource::Form_KeyDown(const GdkEventKey& key) {
    const auto modifiers = key.state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK);
    const guint pressed = gdk_keyval_to_lower(key.keyval);
    if ((pressed == GDK_KEY_Escape && modifiers == 0) ||
        (pressed == GDK_KEY_w && modifiers == GDK_CONTROL_MASK))
        close();
    else if (pressed == GDK_KEY_q && modifiers == GDK_CONTROL_MASK)
        QuitRequested.emit();
    else
        return false;
    return true;
}

void frmSource::SendData(const std::string& strData) {
    txtSource.setText(strData);
}

} // namespace zendrel
