#include "Program.h"

#include "WindowIcons.h"
#include "frmBrowser.h"
#include "frmSource.h"

#include <glib.h>
#include <glibmm/main.h>
#include <unistd.h>

namespace zendrel {

namespace {

// The user's folder of ours under base, made when missing; a folder that cannot be made shows
// when its file cannot be written.
std::string userFolder(const std::string& base) {
    std::string folder = base + "/zendrel";
    g_mkdir_with_parents(folder.c_str(), 0700);
    return folder;
}

} // namespace

Program::Program(Glib::RefPtr<Gtk::Application> application, std::string folder)
    : application_(std::move(application)), folder_(std::move(folder)),
      folderWritable_(::access(folder_.c_str(), W_OK | X_OK) == 0) {
}

std::string Program::logFolder() const {
    return folderWritable_ ? folder_ : userFolder(g_get_user_data_dir());
}

std::string Program::copyFolder() const {
    return folderWritable_ ? folder_ : userFolder(g_get_user_cache_dir());
}

Program::~Program() = default;

frmBrowser& Program::openBrowserWindow() {
    frmBrowser& window = loadBrowserWindow();
    showBrowserWindow(window);
    return window;
}

frmBrowser& Program::loadBrowserWindow() {
    auto& window = *windows_.emplace_back(std::make_unique<frmBrowser>(*this));
    window.Form_Load();
    return window;
}

void Program::showBrowserWindow(frmBrowser& window) {
    adopt(window);
    window.show();
}

frmSource& Program::sourceWindow() {
    if (source_) return *source_;
    source_ = std::make_unique<frmSource>(sourceIcon());
    source_->QuitRequested.connect(sigc::mem_fun(*this, &Program::closeEveryWindow));
    // Closing the source window discards it and its text; the next View Source makes a new one.
    adopt(*source_);
    return *source_;
}

std::vector<frmBrowser*> Program::browserWindows() const {
    std::vector<frmBrowser*> open;
    for (const auto& window : windows_)
        open.push_back(window.get());
    return open;
}

// A window of the program joins the application and is discarded when it closes, once the
// signal that closed it has returned. The slot is bound to the program, so it is dropped should
// the program end first.
void Program::adopt(Gtk::Window& window) {
    if (application_) application_->add_window(window);
    window.signal_hide().connect([this, &window] {
        Glib::signal_idle().connect_once(
            sigc::bind(sigc::mem_fun(*this, &Program::forget), &window));
    });
}

void Program::closeEveryWindow() {
    // Each window goes once its close has returned, so the list stays as it is meanwhile.
    for (frmBrowser* window : browserWindows())
        window->close();
    if (source_) source_->close();
}

void Program::forget(const Gtk::Window* window) {
    windows_.remove_if([window](const auto& owned) { return owned.get() == window; });
    if (source_.get() == window) source_.reset();
}

} // namespace zendrel
