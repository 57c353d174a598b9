// Reading guide: src/app starts the program: it finds the program's folder, prepares the
// engine and opens the first browser window, at the address it was given if any. The windows
// live in src/browser.
#include "ProgramFolder.h"

#include "Engine.h"
#include "Program.h"
#include "StartAddress.h"

#include <clocale>
#include <string>
#include <vector>

#include <gtkmm/application.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Every argument is an address: the program has no options of its own.
    const std::vector<std::string> addresses(argv + 1, argv + argc);
    // Two Zendrels may run at once, each with its own windows.
    auto application = zendrel::startToolkitWithoutOpenGL([] {
        return Gtk::Application::create("org.zendrel.Zendrel", Gio::APPLICATION_NON_UNIQUE);
    });
    // The first window is made and its load step run before the application starts, so that
    // the page's process starts while the application registers with the session bus.
    zendrel::prepareEngine();
    zendrel::Program program(application, zendrel::programFolder());
    zendrel::frmBrowser& first = program.loadBrowserWindow();
    application->signal_activate().connect([&] {
        program.showBrowserWindow(first);
        zendrel::openAddressesGiven(first, addresses);
    });
    return application->run();
}
