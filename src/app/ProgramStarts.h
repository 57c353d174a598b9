#pragma once

#include <giomm/applicationcommandline.h>
#include <gtkmm/application.h>

namespace zendrel {

class Program;
class frmBrowser;

// Every start of Zendrel in one desktop session reaches the one running program through its
// application on the session bus. The program's own start shows the window made for it before
// the application ran; each later start ("zendrel ADDRESS" again, the desktop's New Window)
// opens a new browser window, made as File > New Window makes one, at the address it was given.
// An activation from the bus carries no address and opens a new window at the start page: no
// start ever reaches a window that is already open, which may have closed meanwhile.
class ProgramStarts : public sigc::trackable {
  public:
    ProgramStarts(const Glib::RefPtr<Gtk::Application>& application, Program& program,
                  frmBrowser& firstWindow);

  private:
    int application_CommandLine(const Glib::RefPtr<Gio::ApplicationCommandLine>& commandLine);
    void application_Activate();
    // The first window while the program's own start has not shown it, else a new one.
    frmBrowser& nextWindow();

    Program& program_;
    frmBrowser* firstWindow_;
};

} // namespace zendrel
