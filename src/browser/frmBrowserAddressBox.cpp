// The address box: typing, Enter, the arrow keys and the drop-down list.
#include "frmBrowser.h"

#include "Failure.h"
#include "MessageBox.h"

#include <algorithm>
#include <cstdlib>

#include <gdk/gdkkeysyms.h>
#include <gtkmm/entry.h>

namespace zendrel {

// The arrow keys step through the list; any other key goes to KeyPress as its character,
// Enter as 13.
bool frmBrowser::cmbAd_KeyDown(GdkEventKey* key) {
    if (stepThroughList(key->keyval)) return true;
    const bool enter = key->keyval == GDK_KEY_Return || key->keyval == GDK_KEY_KP_Enter;
    return cmbAd_KeyPress(enter ? 13 : static_cast<int>(gdk_keyval_to_unicode(key->keyval)));
}

bool frmBrowser::cmbAd_KeyPress(int KeyAscii) {
    const Glib::ustring text = cmbAd.get_entry()->get_text();
    if (text.empty()) return false;
    if (KeyAscii != 13) return false;
    addressEdited_ = false; // sent: the box follows the load again
    attemptThenFocusView({[&] { cmbAd.append(text); }, [&] { wb.Navigate(text); }});
    return true;
}

// The text changed by the user's own hand (typing, pasting, dropping): it happens while an
// input event is being handled. What the program writes comes from no event of the user's.
void frmBrowser::cmbAd_TextChange() {
    if (writingAddress_) return;
    GdkEvent* event = gtk_get_current_event();
    if (!event) return;
    gdk_event_free(event);
    addressEdited_ = true;
}

// A change that chose an entry of the list; typing changes the box without choosing one.
void frmBrowser::cmbAd_Change() {
    if (cmbAd.get_active_row_number() >= 0) chooseListEntry(cmbAd.get_active_row_number());
}

void frmBrowser::cmbAd_Click() {
    try {
        const std::string text = cmbAd.get_entry()->get_text();
        wb.Navigate(text);
        wb.widget().grab_focus();
    } catch (const Failure& failure) {
        msgBox(*this, failure.description() + std::to_string(failure.number()));
    }
}

void frmBrowser::chooseListEntry(int row) {
    listPosition_ = row;
    listChoiceRaised_ = true;
    cmbAd_Click();
}

// The box tells of a choice only when it changes the chosen entry; its drop-down list tells of
// every choice, that of the entry chosen already included. That list is GTK 3's GtkTreeMenu, a
// type private to the toolkit, and "menu-activate" its signal, looked up by name rather than
// assumed: a toolkit whose list lacks it falls back to the box's own "changed", so choosing
// the entry chosen already then opens nothing.
void frmBrowser::watchListActivation() {
    GList* menus = gtk_menu_get_for_attach_widget(GTK_WIDGET(cmbAd.gobj()));
    for (GList* menu = menus; menu && !listMenu_; menu = menu->next) {
        if (!g_signal_lookup("menu-activate", G_OBJECT_TYPE(menu->data))) continue;
        listMenu_ = G_OBJECT(menu->data);
        listActivation_ =
            g_signal_connect(listMenu_, "menu-activate", G_CALLBACK(onListActivated), this);
    }
}

// Runs after the box's own handler: a choice that changed the entry has raised Click already.
void frmBrowser::onListActivated(GObject*, const char* path, gpointer self) {
    auto* window = static_cast<frmBrowser*>(self);
    if (!window->listChoiceRaised_) window->chooseListEntry(std::atoi(path));
}

// The arrow keys in the address box move through its list as a combo box's list does, each
// entry passed on the way being chosen (and so opened). They go on from the entry chosen
// last, also after the page's announcement has rewritten the box's text.
bool frmBrowser::stepThroughList(guint key) {
    const int entries = static_cast<int>(cmbAd.get_model()->children().size());
    const bool down = key == GDK_KEY_Down || key == GDK_KEY_KP_Down;
    const bool up = key == GDK_KEY_Up || key == GDK_KEY_KP_Up;
    if ((!down && !up) || entries == 0) return false;
    const int current = std::min(listPosition_, entries - 1);
    const int next = down ? std::min(current + 1, entries - 1)
                          : (current < 0 ? entries - 1 : std::max(current - 1, 0));
    if (next != current) cmbAd.set_active(next);
    return true;
}

void frmBrowser::Label1_Click() {
    cmbAd.grab_focus();
}

} // namespace zendrel
