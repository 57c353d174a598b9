#include "StartAddress.h"

#include "Failure.h"
#include "MessageBox.h"
#include "frmBrowser.h"

#include <gtkmm/entry.h>

namespace zendrel {

void openAddressesGiven(frmBrowser& window, const std::vector<std::string>& arguments) {
    if (arguments.empty()) return;
    if (arguments.size() > 1) {
        msgBox(window, "Zendrel opens one address at a time; it was given " +
                           std::to_string(arguments.size()) + ".");
        return;
    }
    // As for an address typed into the box and entered, but the list gains nothing: only
    // the Enter key adds to it.
    const std::string& address = arguments.front();
    try {
        window.cmbAd.get_entry()->set_text(address);
        window.wb.Navigate(address);
        window.wb.widget().grab_focus();
    } catch (const Failure& failure) {
        msgBox(window, failure.description() + std::to_string(failure.number()));
    }
}

} // namespace zendrel
