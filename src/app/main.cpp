// Reading guide: src/app starts the program: it reads the command line, finds the program's
// folder, and either hands the start to the Zendrel already running in this desktop session
// or prepares the engine and opens the first browser window, at the address it was given if
// any (ProgramStarts). The windows live in src/browser.
#include "CommandLine.h"
#include "ProgramFolder.h"
#include "ProgramStarts.h"

#include "Engine.h"
#include "GOwned.h"
#include "Program.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include <gdk/gdk.h>
#include <glib.h>
#include <gtkmm/application.h>

namespace {

std::string currentFolder() {
    const zendrel::GText folder(g_get_current_dir());
    return folder.get();
}

bool namesFile(const std::string& argument) {
    return g_file_test(argument.c_str(), G_FILE_TEST_IS_REGULAR);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Answered, or refused, before anything of the toolkit starts.
    zendrel::CommandLine read = zendrel::readCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), currentFolder(), namesFile);
    if (read.request != zendrel::StartRequest::open) {
        (read.request == zendrel::StartRequest::refused ? std::cerr : std::cout) << read.message;
        return read.exitStatus;
    }
    // A desktop matches the windows to the desktop entry, named after the application id, by
    // the name the program gives itself (a Wayland window's app id, an X11 window's instance)
    // or by the X11 window's class, which the entry names.
    g_set_prgname(ZENDREL_APP_ID);
    // The toolkit is started without any argument, so it reads no option of its own, and the
    // application is handed only the addresses read.
    auto application = zendrel::startToolkitWithoutOpenGL([] {
        return Gtk::Application::create(ZENDREL_APP_ID, Gio::APPLICATION_HANDLES_COMMAND_LINE);
    });
    // Starting the toolkit derived the class from the name ("Org.zendrel.Zendrel"); every
    // window made from now on has this one.
    gdk_set_program_class(ZENDREL_WM_CLASS);
    std::vector<char*> handed{argv[0]};
    for (std::string& address : read.addresses)
        handed.push_back(address.data());
    handed.push_back(nullptr);
    const int handedCount = static_cast<int>(handed.size() - 1);

    // One program per desktop session: a start while Zendrel runs on the same session bus
    // passes its addresses to it and ends. Without a bus the start runs a program of its own.
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application->gobj()), nullptr, &error)) {
        std::cerr << "zendrel: " << error->message << "\n";
        g_error_free(error);
        return 1;
    }
    if (application->is_remote()) return application->run(handedCount, handed.data());

    zendrel::prepareEngine();
    zendrel::Program program(application, zendrel::programFolder());
    // The first window is made and its load step run before the application runs, so that the
    // page's process starts while the start's command line is handled.
    zendrel::ProgramStarts starts(application, program, program.loadBrowserWindow());
    return application->run(handedCount, handed.data());
}
