#include "Keys.h"

#include "frmBrowser.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {
namespace {

constexpr auto significant = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK);
constexpr auto ctrl = GDK_CONTROL_MASK;

} // namespace

WindowKeys::WindowKeys(frmBrowser& window) : window_(window) {
    // Connected ahead of the window's own handling, so that the keys reach us before the
    // focused control or the page.
    connections_.push_back(window_.signal_key_press_event().connect(
        [this](GdkEventKey* key) { return Form_KeyDown(*key); }, false));
    // The thumb buttons are taken before any control or the page sees them; every other
    // button goes on to the control under the pointer.
    thumbButtons_ = Gtk::GestureMultiPress::create(window_);
    thumbButtons_->set_button(0);
    thumbButtons_->set_propagation_phase(Gtk::PHASE_CAPTURE);
    connections_.push_back(
        thumbButtons_->signal_begin().connect([this](GdkEventSequence* sequence) {
            const bool taken = Form_MouseDown(thumbButtons_->get_current_button());
            thumbButtons_->set_sequence_state(sequence, taken ? Gtk::EVENT_SEQUENCE_CLAIMED
                                                              : Gtk::EVENT_SEQUENCE_DENIED);
        }));
    connections_.push_back(window_.wb.widget().signal_scroll_event().connect(
        [this](GdkEventScroll* scroll) { return wb_MouseWheel(*scroll); }, false));
}

WindowKeys::~WindowKeys() {
    for (sigc::connection& connection : connections_)
        connection.disconnect();
}

frmFind& WindowKeys::findWindow() {
    if (!find_) find_ = std::make_unique<frmFind>(window_, window_.wb);
    return *find_;
}

// The keys of the window's table of commands, ahead of the focused control and the page.
bool WindowKeys::Form_KeyDown(const GdkEventKey& key) {
    // With Caps Lock on, Ctrl+R comes as a capital R.
    const guint pressed = gdk_keyval_to_lower(key.keyval);
    const auto modifiers = GdkModifierType(key.state & significant);
    for (const WindowCommand& command : window_.commands())
        for (const CommandKey& bound : command.keys) {
            if (bound.key != pressed || bound.modifiers != modifiers) continue;
            if (command.when && !(window_.*command.when)()) return false;
            (window_.*command.handler)();
            return true;
        }
    return false;
}

bool WindowKeys::Form_MouseDown(guint button) {
    for (const WindowCommand& command : window_.commands())
        if (button != 0 && command.mouseButton == button) {
            (window_.*command.handler)();
            return true;
        }
    return false;
}

// Ctrl with the wheel zooms; a smooth wheel (a touchpad) zooms a step per whole notch turned.
bool WindowKeys::wb_MouseWheel(const GdkEventScroll& scroll) {
    if ((scroll.state & significant) != ctrl) return false;
    double turned = 0;
    if (scroll.direction == GDK_SCROLL_UP)
        turned = -1;
    else if (scroll.direction == GDK_SCROLL_DOWN)
        turned = 1;
    else if (scroll.direction == GDK_SCROLL_SMOOTH)
        turned = scroll.delta_y;
    wheelTurned_ += turned;
    for (; wheelTurned_ <= -1; wheelTurned_ += 1)
        window_.zoomIn();
    for (; wheelTurned_ >= 1; wheelTurned_ -= 1)
        window_.zoomOut();
    return true;
}

} // namespace zendrel
