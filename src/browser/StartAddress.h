#pragma once

#include <string>
#include <vector>

namespace zendrel {

class frmBrowser;

// Opens an address given on the command line (by the desktop, when Zendrel is the chosen
// browser) in the program's first window as if the user had typed it; an address the view
// refuses, or more than one, leaves the start page with a box that says why.
void openAddressesGiven(frmBrowser& window, const std::vector<std::string>& arguments);

} // namespace zendrel
