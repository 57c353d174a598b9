#pragma once

// Helpers for tests that run real windows and a real web view under a display.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "Wait.h"

#include <gtkmm/application.h>
#include <gtkmm/widget.h>

typedef struct _WebKitWebView WebKitWebView;

namespace zendrel::test {

class TestServer;

// Once the view loads nothing, has the page shown ask the server for /sentinel (again, if a new
// page took its place before the request left), waits until the server has the request, and
// then until the view loads nothing (false when either never came). The page asks
// after everything the view was told before: once it has come, a request of that page's
// process that was to come earlier has come, and what the process said before has been heard,
// a navigation it asked for included. A navigation may go to another process, so the view's
// own loading, which starts as soon as it is asked for, has to end too. The sentinel is no
// navigation: nothing is announced or logged for it, and it counts on no other path.
bool sentinel(WebKitWebView* view, TestServer& server);

// Waits until the events queued for the program so far have been handled: an idle source runs
// only once the display's queue is empty.
bool waitForQueuedEvents();

// Has the widget drawn again and waits until it has been: its size and place are settled then,
// and the drawing shows what it holds now.
bool waitForDraw(Gtk::Widget& widget);

// Waits until the view has finished loading the given address.
bool waitForLoad(WebKitWebView* view, const std::string& uri,
                 std::chrono::milliseconds timeout = std::chrono::seconds(15));
std::string currentUri(WebKitWebView* view);
// What a script in the view's page gives back, as text ("" when it fails or times out).
std::string evaluate(WebKitWebView* view, const std::string& script);

// Moves the display's pointer to a point of the widget, as the user's mouse would: the widget
// hears the motion from the display itself.
void pointAt(Gtk::Widget& widget, int x, int y);
// Presses and releases a mouse button at a point of the widget's own window, as the display
// reports a click to the program.
void clickAt(Gtk::Widget& widget, int x, int y, unsigned button);

// Counts the loads that a view finishes while it lives: a repeated address may be served from
// the engine's cache, so only the view itself can tell that it loaded it again.
class LoadCounter {
  public:
    explicit LoadCounter(WebKitWebView* view);
    ~LoadCounter();
    LoadCounter(const LoadCounter&) = delete;
    LoadCounter& operator=(const LoadCounter&) = delete;
    int started() const { return started_; }
    int committed() const { return committed_; }
    int finished() const { return finished_; }

  private:
    static void onLoadChanged(WebKitWebView*, int event, void* self);
    WebKitWebView* view_;
    unsigned long handler_;
    int started_ = 0;
    int committed_ = 0;
    int finished_ = 0;
};

// The application that the program's windows join; registered once for the whole run.
Glib::RefPtr<Gtk::Application> application();

// For a program outside the test runner (a bench): the engine's cache and data kept in home,
// the application registered and the engine prepared.
void startEngineIn(const TempFolder& home);

// The files that the desktop's program for text files was asked to open, in order.
std::vector<std::string> openedByDesktop();
// Whether a program that the desktop started for this process, to open a file, still runs.
// Each is known as soon as the desktop's call returns, so once none runs, each started before
// has noted its file.
bool desktopStillOpening();

// A message box that a handler showed, as the user saw it.
struct SeenBox {
    std::string title, text;
    std::string icon;         // the theme icon of the picture it showed, empty for none
    bool iconInTheme = false; // the icon theme holds that icon, so it is drawn
    int buttons = 0;          // how many buttons it offered
    int defaultResponse = 0;
};

// Answers the message boxes that appear while it lives, in order, with the given responses
// (the last one repeats), and records what they showed.
class BoxAnswerer {
  public:
    explicit BoxAnswerer(std::vector<int> responses = {-5 /* OK */});
    ~BoxAnswerer();
    const std::vector<SeenBox>& seen() const { return seen_; }

  private:
    bool poll();
    std::vector<int> responses_;
    std::vector<SeenBox> seen_;
    sigc::connection timer_;
};

} // namespace zendrel::test
