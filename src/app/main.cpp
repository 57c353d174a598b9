// Reading guide: src/app starts the program: it finds the program's folder, prepares the
// engine and opens the first browser window. The windows live in src/browser.
#include "ProgramFolder.h"

#include "Program.h"
#include "WebBrowser.h"

#include <clocale>
#include <memory>

#include <gtkmm/application.h>

int main() {
    std::setlocale(LC_ALL, "");
    // Two Zendrels may run at once, each with its own windows.
    auto application = Gtk::Application::create("org.zendrel.Zendrel", Gio::APPLICATION_NON_UNIQUE);
    std::unique_ptr<zendrel::Program> program;
    application->signal_activate().connect([&] {
        zendrel::WebBrowser::prepareEngine();
        program = std::make_unique<zendrel::Program>(application, zendrel::programFolder());
        program->openBrowserWindow();
    });
    const int status = application->run();
    program.reset();
    return status;
}
