#pragma once

// What a browser window does to the page in its view beside navigating: its zoom, searching
// its text, printing it.
#include "WebBrowser.h"

#include <functional>
#include <string>
#include <vector>

#include <sigc++/signal.h>

namespace Gtk {
class Window;
}
typedef struct _WebKitFindController WebKitFindController;

namespace zendrel {

// Whether the view is loading a page, so that Stop has something to stop.
bool isLoading(WebBrowser& wb);

// The view's zoom, 1.0 for 100 %; it stays with the view from page to page.
double zoomLevel(WebBrowser& wb);
void setZoomLevel(WebBrowser& wb, double level);

enum class PrintAnswer { Print, Cancel };
// The engine's print dialog for the page, over its window, run until the user answers; a page
// sent to the printer goes on printing after this returns.
PrintAnswer printPage(WebBrowser& wb, Gtk::Window& owner);

// Searching the page's text: every match highlighted, the current one selected and scrolled to.
// A search goes on over the pages that the view opens until it is cleared: each new page is
// counted again once it has loaded, and the next step on it starts a new search there.
class PageSearch {
  public:
    explicit PageSearch(WebBrowser& wb);
    ~PageSearch();
    PageSearch(const PageSearch&) = delete;
    PageSearch& operator=(const PageSearch&) = delete;

    // Counting stops above this many; the page's highlights too.
    static constexpr unsigned mostCounted = 1000;

    // Highlights the text's matches, selects the next one from the current selection (or the
    // top), and counts them.
    void find(const std::string& text, bool matchCase);
    void next();
    void previous();
    // Takes the highlights away; the search ends.
    void clear();

    // The number of matches of the text searched last, above mostCounted when there are more.
    sigc::signal<void(unsigned count)> MatchesCounted;
    // A new page is in the view: the count of the page before no longer holds.
    sigc::signal<void()> PageChanged;

  private:
    static void onFound(WebKitFindController*, unsigned count, void* self);
    static void onCounted(WebKitFindController*, unsigned count, void* self);
    static void onLoadChanged(WebKitWebView*, int event, void* self);
    void search(bool backwards);

    WebKitWebView* view_;
    WebKitFindController* controller_; // the view's own
    std::vector<unsigned long> handlers_;
    unsigned long loadHandler_ = 0;
    int searchesUncounted_ = 0; // new searches whose answer has not come yet
    std::string text_;
    bool matchCase_ = false;
    bool searching_ = false;    // a search runs, from find() until clear()
    bool pageSearched_ = false; // the page in the view has been searched, not only counted
};

} // namespace zendrel
