#include "ProgramStarts.h"

#include "CommandLine.h"
#include "Program.h"
#include "StartAddress.h"
#include "frmBrowser.h"

#include <memory>
#include <utility>

#include <glib.h>
#include <glibmm/main.h>
#include <sigc++/adaptors/track_obj.h>

namespace zendrel {

ProgramStarts::ProgramStarts(const Glib::RefPtr<Gtk::Application>& application, Program& program,
                             frmBrowser& firstWindow)
    : program_(program), firstWindow_(&firstWindow) {
    application->signal_command_line().connect(
        sigc::mem_fun(*this, &ProgramStarts::application_CommandLine), false);
    application->signal_activate().connect(
        sigc::mem_fun(*this, &ProgramStarts::application_Activate));
}

// A start's arguments are read again here with the start's own rules: any program of the
// user's may send a command line over the bus, not only a start of Zendrel that has read them.
int ProgramStarts::application_CommandLine(
    const Glib::RefPtr<Gio::ApplicationCommandLine>& commandLine) {
    int count = 0;
    const std::unique_ptr<gchar*, decltype(&g_strfreev)> arguments(
        g_application_command_line_get_arguments(commandLine->gobj(), &count), &g_strfreev);
    const gchar* folder = g_application_command_line_get_cwd(commandLine->gobj());
    const CommandLine read = readCommandLine(
        std::vector<std::string>(arguments.get() + (count > 0 ? 1 : 0), arguments.get() + count),
        folder ? folder : "/", [](const std::string&) { return false; });
    if (read.request != StartRequest::open) {
        commandLine->printerr(read.message);
        return read.exitStatus;
    }
    // The addresses are opened once the start has had its answer: a box that says why one
    // cannot be opened waits for the user, and the start must not wait with it.
    frmBrowser& window = nextWindow();
    Glib::signal_idle().connect_once(sigc::track_obj(
        [&window, addresses = read.addresses] { openAddressesGiven(window, addresses); }, window));
    return 0;
}

void ProgramStarts::application_Activate() {
    nextWindow();
}

frmBrowser& ProgramStarts::nextWindow() {
    if (!firstWindow_) return program_.openBrowserWindow();
    frmBrowser& first = *std::exchange(firstWindow_, nullptr);
    program_.showBrowserWindow(first);
    return first;
}

} // namespace zendrel
