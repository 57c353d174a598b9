#pragma once

#include <string>
#include <vector>

namespace zendrel {

class Program;
class frmBrowser;

// Opens the program's first browser window. An address given on the command line (by the
// desktop, when Zendrel is the chosen browser) is then opened as if the user had typed it;
// an address the view refuses, or more than one, leaves the start page with a box that says
// why.
frmBrowser& openFirstWindow(Program& program, const std::vector<std::string>& arguments);
// The second half of it, for a first window already open.
void openAddressesGiven(frmBrowser& window, const std::vector<std::string>& arguments);

} // namespace zendrel
