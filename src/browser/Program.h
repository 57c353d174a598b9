#pragma once

#include "EventGate.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/application.h>
#include <gtkmm/window.h>

namespace zendrel {

class frmBrowser;
class frmSource;

// The running program: its folder and its open windows. It ends, through the application,
// when its last window has closed.
class Program : public sigc::trackable {
  public:
    Program(Glib::RefPtr<Gtk::Application> application, std::string folder);
    ~Program();

    const std::string& folder() const { return folder_; }
    // The folders of the site log and of the page copy. A program that may write its own folder
    // (a build folder, an unpacked copy) keeps them there. An installed copy's folder is the
    // system's: its files go to the user's data and cache folders instead, in zendrel/ (made for
    // the user alone when missing).
    std::string logFolder() const;
    std::string copyFolder() const;

    // Creates a browser window, runs its load step and shows it.
    frmBrowser& openBrowserWindow();
    // The two halves of opening: the window made and its load step run, then, once the
    // application has started, the window joined to it and shown.
    frmBrowser& loadBrowserWindow();
    void showBrowserWindow(frmBrowser& window);
    std::vector<frmBrowser*> browserWindows() const;
    // Ctrl+Q: closes every browser window and the source window, each as its close box does.
    void closeEveryWindow();

    // The one source window of the program, made at its opening size when there is none.
    frmSource& sourceWindow();
    frmSource* openSourceWindow() const { return source_.get(); }

    // Shut while a window's own fetch waits: no view raises an event meanwhile.
    EventGate& eventGate() { return eventGate_; }

  private:
    void adopt(Gtk::Window& window);
    void forget(const Gtk::Window* window);

    Glib::RefPtr<Gtk::Application> application_;
    std::string folder_;
    bool folderWritable_; // looked at once, so that a run keeps its files in one place
    EventGate eventGate_; // before the windows, whose views it outlives
    std::list<std::unique_ptr<frmBrowser>> windows_;
    std::unique_ptr<frmSource> source_;
};

} // namespace zendrel
