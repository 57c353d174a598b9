/*
 * Runs a find dialog over the page of one web view. Typing or switching the case box starts a new
 * search, while the buttons and keys step through its matches. The number of matches comes back as
 * an event from search_, and that event fills the label. Closing only hides the window and clears
 * the highlights, so the text and the case choice are still there when it is shown again.
 */
#include "frmFind.h"

#include "Failure.h"
#include "Mnemonic.h"
#include "PageRules.h"

#include <gdk/gdkkeysyms.h>

namespace zendrel {
namespace {

// Key tests look at Control, Shift and Alt alone. The state also carries lock keys, and without
// this mask Enter with Caps Lock on would not count as plain Enter.
constexpr auto significant = GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK);

} // namespace

frmFind::frmFind(Gtk::Window& owner, WebBrowser& wb) : search_(wb) {
    set_title("Find");
    set_transient_for(owner);
    set_type_hint(Gdk::WINDOW_TYPE_HINT_DIALOG);
    set_skip_taskbar_hint(true);
    set_resizable(false);
    set_border_width(8);
    get_accessible()->set_role(Atk::ROLE_DIALOG);

    lblFind.set_text_with_mnemonic(mnemonic("&Find:"));
    lblFind.set_mnemonic_widget(txtFind);
    txtFind.set_width_chars(24);
    txtFind.get_accessible()->set_name("Find");
    cmdNext.set_label(mnemonic("&Next"));
    cmdNext.set_use_underline(true);
    cmdPrevious.set_label(mnemonic("&Previous"));
    cmdPrevious.set_use_underline(true);
    chkMatchCase.set_label(mnemonic("Match &case"));
    chkMatchCase.set_use_underline(true);
    lblMatches.set_xalign(0);
    lblMatches.set_width_chars(22);
    textRow_.pack_start(lblFind, Gtk::PACK_SHRINK);
    textRow_.pack_start(txtFind, Gtk::PACK_EXPAND_WIDGET);
    buttonRow_.pack_start(cmdNext, Gtk::PACK_SHRINK);
    buttonRow_.pack_start(cmdPrevious, Gtk::PACK_SHRINK);
    buttonRow_.pack_start(chkMatchCase, Gtk::PACK_SHRINK);
    rows_.pack_start(textRow_, Gtk::PACK_SHRINK);
    rows_.pack_start(buttonRow_, Gtk::PACK_SHRINK);
    rows_.pack_start(lblMatches, Gtk::PACK_SHRINK);
    add(rows_);
    // Shows the contents but not the window itself, which waits for Form_Show.
    rows_.show_all();

    // Connections, per control in tab order, then the window.
    txtFind.signal_changed().connect([this] { txtFind_Change(); });
    // The false connects ahead of the entry's own key handling, so Enter is seen here first.
    txtFind.signal_key_press_event().connect(
        [this](GdkEventKey* key) { return txtFind_KeyDown(*key); }, false);
    cmdNext.signal_clicked().connect([this] { cmdNext_Click(); });
    cmdPrevious.signal_clicked().connect([this] { cmdPrevious_Click(); });
    // The text is unchanged, but it has to be searched again under the new case setting.
    chkMatchCase.signal_toggled().connect([this] { txtFind_Change(); });
    searchEvents_ +=
        search_.MatchesCounted.connect(sigc::mem_fun(*this, &frmFind::search_MatchesCounted));
    searchEvents_ +=
        search_.PageChanged.connect(sigc::mem_fun(*this, &frmFind::search_PageChanged));
    // Also ahead of the default handler, which is what hands keys to the focused control. Escape
    // and F3 therefore work from any control, and Enter travels on to txtFind_KeyDown.
    signal_key_press_event().connect([this](GdkEventKey* key) { return Form_KeyDown(*key); },
                                     false);
    // Returning true stops the toolkit's default answer to the close box, which would destroy the
    // window.
    signal_delete_event().connect([this](GdkEventAny*) {
        Form_Unload();
        return true;
    });
}

// Shown again, it highlights its text's matches again: closing took them away.
void frmFind::Form_Show() {
    // Read before present(), after which the window would count as visible. When it was already
    // open, the search is not started over and keeps its current match.
    const bool reopened = !get_visible();
    attempt([&] { present(); });
    attempt([&] { txtFind.grab_focus(); });
    if (reopened && !txtFind.get_text().empty()) txtFind_Change();
}

// The owner is brought forward last, once this window is out of the way.
void frmFind::Form_Unload() {
    attempt([&] { search_.clear(); });
    attempt([&] { hide(); });
    attempt([&] { get_transient_for()->present(); });
}

// Every change searches again from the top, so the highlights follow the text as it is typed.
void frmFind::txtFind_Change() {
    const std::string text = txtFind.get_text();
    // Empty text is not searched for: the old highlights and the old count go instead.
    if (text.empty()) {
        attempt([&] { search_.clear(); });
        attempt([&] { lblMatches.set_text(""); });
        return;
    }
    attempt([&] { search_.find(text, chkMatchCase.get_active()); });
}

void frmFind::cmdNext_Click() {
    // With an empty box there is no search to step through.
    if (!txtFind.get_text().empty()) attempt([&] { search_.next(); });
}

void frmFind::cmdPrevious_Click() {
    if (!txtFind.get_text().empty()) attempt([&] { search_.previous(); });
}

// Enter finds the next match, Shift+Enter the one before.
bool frmFind::txtFind_KeyDown(const GdkEventKey& key) {
    // The keypad's Enter has a key value of its own. False passes a key on to the entry's normal
    // handling, as happens with Control+Enter below.
    if (key.keyval != GDK_KEY_Return && key.keyval != GDK_KEY_KP_Enter) return false;
    const auto modifiers = key.state & significant;
    if (modifiers == 0)
        cmdNext_Click();
    else if (modifiers == GDK_SHIFT_MASK)
        cmdPrevious_Click();
    else
        return false;
    return true;
}

bool frmFind::Form_KeyDown(const GdkEventKey& key) {
    const auto modifiers = key.state & significant;
    if (key.keyval == GDK_KEY_Escape && modifiers == 0)
        Form_Unload();
    else if (key.keyval == GDK_KEY_F3 && modifiers == 0)
        cmdNext_Click();
    else if (key.keyval == GDK_KEY_F3 && modifiers == GDK_SHIFT_MASK)
        cmdPrevious_Click();
    else
        return false;
    return true;
}

// The count belonged to the page that was left; the typed text stays for a new search.
void frmFind::search_PageChanged() {
    attempt([&] { lblMatches.set_text(""); });
}

void frmFind::search_MatchesCounted(unsigned count) {
    // A count that comes in once the box is empty is dropped, or it would refill the label that
    // txtFind_Change has blanked.
    if (txtFind.get_text().empty()) return;
    lblMatches.set_text(matchCountText(count, PageSearch::mostCounted));
}

} // namespace zendrel
