#include "MenuCheckItem.h"

namespace zendrel {

void MenuCheckItem::setChecked(bool checked) {
    setting_ = true;
    set_active(checked); // activates the item when the mark changes
    setting_ = false;
}

void MenuCheckItem::on_activate() {
    if (setting_)
        Gtk::CheckMenuItem::on_activate();
    else
        click_.emit();
}

} // namespace zendrel
