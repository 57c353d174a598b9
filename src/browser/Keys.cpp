#include "Keys.h"

#include "PageRules.h"
#include "PageTools.h"
#include "Program.h"
#include "frmBrowser.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {
namespace {

constexpr auto significant = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK);
constexpr auto none = GdkModifierType(0);
constexpr auto ctrl = GDK_CONTROL_MASK;
constexpr auto alt = GDK_MOD1_MASK;
constexpr auto shift = GDK_SHIFT_MASK;

// The mouse's thumb buttons, as the X server numbers them.
constexpr guint backButton = 8;
constexpr guint forwardButton = 9;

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

bool WindowKeys::Form_KeyDown(const GdkEventKey& key) {
    struct Binding {
        guint key;
        GdkModifierType modifiers;
        Command command;
    };
    static constexpr Binding bindings[] = {
        {GDK_KEY_F5, none, Command::Refresh},
        {GDK_KEY_r, ctrl, Command::Refresh},
        {GDK_KEY_Escape, none, Command::Stop},
        {GDK_KEY_Left, alt, Command::Back},
        {GDK_KEY_KP_Left, alt, Command::Back},
        {GDK_KEY_Right, alt, Command::Forward},
        {GDK_KEY_KP_Right, alt, Command::Forward},
        {GDK_KEY_l, ctrl, Command::Address},
        {GDK_KEY_F6, none, Command::Address},
        {GDK_KEY_plus, ctrl, Command::ZoomIn},
        {GDK_KEY_plus, GdkModifierType(ctrl | shift), Command::ZoomIn},
        {GDK_KEY_equal, ctrl, Command::ZoomIn},
        {GDK_KEY_KP_Add, ctrl, Command::ZoomIn},
        {GDK_KEY_minus, ctrl, Command::ZoomOut},
        {GDK_KEY_KP_Subtract, ctrl, Command::ZoomOut},
        {GDK_KEY_0, ctrl, Command::ZoomNormal},
        {GDK_KEY_KP_0, ctrl, Command::ZoomNormal},
        {GDK_KEY_f, ctrl, Command::Find},
        {GDK_KEY_F3, none, Command::FindNext},
        {GDK_KEY_F3, shift, Command::FindPrevious},
        {GDK_KEY_p, ctrl, Command::Print},
        {GDK_KEY_w, ctrl, Command::Close},
        {GDK_KEY_q, ctrl, Command::Quit},
    };
    // With Caps Lock on, Ctrl+R comes as a capital R.
    const guint pressed = gdk_keyval_to_lower(key.keyval);
    const auto modifiers = GdkModifierType(key.state & significant);
    for (const Binding& binding : bindings) {
        if (binding.key != pressed || binding.modifiers != modifiers) continue;
        // Escape belongs to the page and the controls unless there is a load or a download to
        // stop.
        if (binding.command == Command::Stop && !isLoading(window_.wb) && !window_.wb.downloading())
            return false;
        run(binding.command);
        return true;
    }
    return false;
}

bool WindowKeys::Form_MouseDown(guint button) {
    if (button == backButton)
        run(Command::Back);
    else if (button == forwardButton)
        run(Command::Forward);
    else
        return false;
    return true;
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
        run(Command::ZoomIn);
    for (; wheelTurned_ >= 1; wheelTurned_ -= 1)
        run(Command::ZoomOut);
    return true;
}

void WindowKeys::run(Command command) {
    switch (command) {
    case Command::Refresh:
        return window_.cmdRefresh_Click();
    case Command::Stop:
        return window_.cmdStop_Click();
    case Command::Back:
        return window_.mnuFileBack_Click();
    case Command::Forward:
        return window_.mnuFileForward_Click();
    case Command::Address:
        return window_.Label1_Click();
    case Command::ZoomIn:
        return zoomTo(zoomedIn(zoomLevel(window_.wb)));
    case Command::ZoomOut:
        return zoomTo(zoomedOut(zoomLevel(window_.wb)));
    case Command::ZoomNormal:
        return zoomTo(zoomNormal);
    case Command::Find:
        return findWindow().Form_Show();
    case Command::FindNext:
        return findAgain(true);
    case Command::FindPrevious:
        return findAgain(false);
    case Command::Print:
        printPage(window_.wb, window_);
        return;
    case Command::Close:
        return window_.mnuFileExit_Click();
    case Command::Quit:
        return window_.program_.closeEveryWindow();
    }
}

void WindowKeys::zoomTo(double level) {
    setZoomLevel(window_.wb, level);
}

// F3 goes on with the search of the open Find window; otherwise it opens that window.
void WindowKeys::findAgain(bool forward) {
    if (!find_ || !find_->get_visible() || find_->txtFind.get_text().empty())
        return findWindow().Form_Show();
    if (forward)
        find_->cmdNext_Click();
    else
        find_->cmdPrevious_Click();
}

} // namespace zendrel
