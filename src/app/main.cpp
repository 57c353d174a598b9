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

#include <gdk/gdk.h>
#include <gtkmm/application.h>

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Every argument is an address: the program has no options of its own.
    const std::vector<std::string> addresses(argv + 1, argv + argc);
    // A desktop matches the windows to the desktop entry, named after the application id, by
    // the name the program gives itself (a Wayland window's app id, an X11 window's instance)
    // or by the X11 window's class, which the entry names.
    g_set_prgname(ZENDREL_APP_ID);
    // Two Zendrels may run at once, each with its own windows.
    auto application = zendrel::startToolkitWithoutOpenGL(
        [] { return Gtk::Application::create(ZENDREL_APP_ID, Gio::APPLICATION_NON_UNIQUE); });
    // Starting the toolkit derived the class from the name ("Org.zendrel.Zendrel"); every
    // window made from now on has this one.
    gdk_set_program_class(ZENDREL_WM_CLASS);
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
