#include "Program.h"

#include "frmBrowser.h"

#include <glibmm/main.h>

namespace zendrel {

Program::Program(Glib::RefPtr<Gtk::Application> application, std::string folder)
    : application_(std::move(application)), folder_(std::move(folder)) {
}

Program::~Program() = default;

frmBrowser& Program::openBrowserWindow() {
    auto& window = *windows_.emplace_back(std::make_unique<frmBrowser>(*this));
    window.Form_Load();
    if (application_) application_->add_window(window);
    window.signal_hide().connect([this, &window] {
        // The window goes once the signal that closed it has returned.
        Glib::signal_idle().connect_once([this, &window] { forget(&window); });
    });
    window.show();
    return window;
}

std::vector<frmBrowser*> Program::browserWindows() const {
    std::vector<frmBrowser*> open;
    for (const auto& window : windows_)
        open.push_back(window.get());
    return open;
}

void Program::forget(frmBrowser* window) {
    windows_.remove_if([window](const auto& owned) { return owned.get() == window; });
}

} // namespace zendrel
