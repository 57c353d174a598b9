// The browser itself, loaded by the start (main.cpp) only when no Zendrel runs on the session
// bus to hand the start to: it prepares the engine and opens the first browser window, at the
// address it was given if any; every later start and activation reaches ProgramStarts.
#include "ProgramFolder.h"
#include "ProgramStarts.h"
#include "RunningProgram.h"
#include "ToolkitStart.h"

#include "Engine.h"
#include "Program.h"

#include <iostream>
#include <type_traits>

#include <gdk/gdk.h>
#include <glib.h>
#include <gtkmm/application.h>

// argv holds the program's name and the addresses the start read, and nothing else.
extern "C" __attribute__((visibility("default"))) int zendrelRunProgram(int argc, char** argv) {
    static_assert(std::is_same_v<decltype(&zendrelRunProgram), zendrel::ProgramEntry>);
    // A desktop matches the windows to the desktop entry, named after the application id, by
    // the name the program gives itself (a Wayland window's app id, an X11 window's instance)
    // or by the X11 window's class, which the entry names.
    g_set_prgname(ZENDREL_APP_ID);
    // The toolkit is started without any argument, so it reads no option of its own.
    auto application = zendrel::startToolkitWithoutOpenGL([] {
        return Gtk::Application::create(ZENDREL_APP_ID, Gio::APPLICATION_HANDLES_COMMAND_LINE);
    });
    // Starting the toolkit derived the class from the name ("Org.zendrel.Zendrel"); every
    // window made from now on has this one.
    gdk_set_program_class(ZENDREL_WM_CLASS);

    // One program per desktop session: a Zendrel that started on the same bus at the same time
    // and registered first is handed this start, which then ends. Without a bus the program
    // runs on its own.
    GError* error = nullptr;
    if (!g_application_register(G_APPLICATION(application->gobj()), nullptr, &error)) {
        std::cerr << "zendrel: " << error->message << "\n";
        g_error_free(error);
        return 1;
    }
    if (application->is_remote()) return application->run(argc, argv);

    zendrel::prepareEngine();
    zendrel::Program program(application, zendrel::programFolder());
    // The first window is made and its load step run before the application runs, so that the
    // page's process starts while the start's command line is handled.
    zendrel::ProgramStarts starts(application, program, program.loadBrowserWindow());
    return application->run(argc, argv);
}
