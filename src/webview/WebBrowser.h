// Reading guide: src/webview is our side of the web engine. WebBrowser.cpp connects every
// engine signal in its constructor and raises the window's three events in Zendrel's terms.
#pragma once

#include "GOwned.h"
#include "PageWatchdog.h"
#include "StatusText.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtkmm/widget.h>
#include <sigc++/connection.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _WebKitURIRequest WebKitURIRequest;
typedef struct _GError GError;
typedef struct _GCancellable GCancellable;
typedef struct _GAsyncResult GAsyncResult;

namespace zendrel {

// One web view of one browser window.
class WebBrowser {
  public:
    WebBrowser();
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    // Settings the engine takes only before its first view, and the offline rules that every
    // view shares: call once at start-up, before the first window.
    static void prepareEngine();

    Gtk::Widget& widget() { return *widget_; }
    WebKitWebView* engineView() { return view_; }

    // Starts loading and returns at once; a text that cannot become an address is a failure.
    void Navigate(const std::string& text);
    void GoBack();
    void GoForward();
    void Refresh();
    void Stop();
    // Whether the view loads a page's pictures.
    void setLoadImages(bool load);
    // Working offline: the view makes no request that would leave the machine.
    void setOffline(bool offline);

    // The events of the view. BeforeNavigate2 comes for every navigation of the main frame,
    // those the program asks for included; setting cancel ignores that navigation.
    std::function<void(const std::string& url, bool& cancel)> BeforeNavigate2;
    std::function<void(std::int32_t progress, std::int32_t progressMax)> ProgressChange;
    std::function<void(const std::string& text)> StatusTextChange;
    // The address of the link under the pointer, to be shown and nothing more; when the pointer
    // leaves the link, StatusTextChange brings back what the load says.
    std::function<void(const std::string& link)> HoverTextChange;

    static constexpr std::int32_t progressMax = 3000;

  private:
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, int type, gpointer self);
    static void onLoadChanged(WebKitWebView*, int event, gpointer self);
    static void onResourceLoadStarted(WebKitWebView*, WebKitWebResource*, WebKitURIRequest*,
                                      gpointer self);
    static gboolean onLoadFailed(WebKitWebView*, int event, char* uri, GError* error,
                                 gpointer self);
    static void onProgress(WebKitWebView*, gpointer property, gpointer self);
    static void onMouseTarget(WebKitWebView*, WebKitHitTestResult*, guint modifiers, gpointer self);
    static GtkWidget* onCreate(WebKitWebView*, gpointer action, gpointer self);
    static void onProcessEnded(WebKitWebView*, int reason, gpointer self);
    static void onCheckedIn(GObject* view, GAsyncResult* result, gpointer self);

    void decide(WebKitPolicyDecision* decision);
    bool isMainFrameNavigation(gpointer action, const std::string& uri);
    bool showsOfflinePage(gpointer action, const std::string& uri);
    void loadOwn(const std::string& uri);
    void goTo(WebKitBackForwardListItem* entry, const char* missing);
    void loadEnded();
    void ask(std::function<void()> request);
    void sendCheckIn(GCancellable* checkIn);
    void announce(const char* uri);
    void raiseStatus(const std::string& text);
    void raiseProgress(double progress);
    static std::string normalised(const std::string& uri);

    WebKitWebView* view_ = nullptr;
    Gtk::Widget* widget_ = nullptr; // the gtkmm face of view_, owned by it
    std::vector<gulong> handlers_;

    std::deque<std::string> ownRequests_;        // addresses we asked for, not yet decided
    std::deque<WebKitPolicyDecision*> deferred_; // decisions raised inside BeforeNavigate2
    int insideBeforeNavigate_ = 0;
    std::string loadStatus_{endOfLoading}; // what the load state says when no link is hovered
    std::string hoveredLink_;
    bool loading_ = false;
    bool provisional_ = false; // the main frame has started but not committed a load
    bool announced_ = false;   // the main frame's load now under way has been announced
    bool quiet_ = false;       // the engine's own error page after a failure is loading
    bool fullProgressHeld_ = false;
    bool offline_ = false;
    PageWatchdog watchdog_;
};

} // namespace zendrel
