// Reading guide: src/webview is our side of the web engine. WebBrowser.cpp connects every
// engine signal in its constructor and raises the window's events in Zendrel's terms;
// WebBrowserDecisions.cpp its navigation decisions, WebBrowserRequests.cpp the requests the
// window makes of it, PageWatchdog the watch on a page too busy to answer them, MainFrame which
// navigations are the main frame's, Engine the one web context every view shares, EventGate
// where every view keeps its events while the program's own fetch waits.
#pragma once

#include "AbandonedLoad.h"
#include "Downloads.h"
#include "EventGate.h"
#include "GOwned.h"
#include "MainFrame.h"
#include "OfflineMode.h"
#include "OwnPages.h"
#include "PageWatchdog.h"
#include "StatusText.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtkmm/widget.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitHitTestResult WebKitHitTestResult;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;
typedef struct _WebKitWebResource WebKitWebResource;
typedef struct _WebKitURIRequest WebKitURIRequest;
typedef struct _WebKitNavigationAction WebKitNavigationAction;
typedef struct _WebKitPrintOperation WebKitPrintOperation;
typedef struct _GParamSpec GParamSpec;
typedef struct _GError GError;
typedef struct _GCancellable GCancellable;
typedef struct _GAsyncResult GAsyncResult;
typedef struct _GTlsCertificate GTlsCertificate;

namespace zendrel {

// What an announced navigation is, beside its address.
enum class NavigationKind {
    Request,        // a plain GET of an address: typed, chosen, a link, a reload
    PostsData,      // a form sent with POST, or any other method but GET
    HistoryStep,    // back or forward to an entry of the window's history
    ServerRedirect, // the server's redirect of a main-frame load already let through
};

struct Navigation {
    NavigationKind kind = NavigationKind::Request;
    // The address of the page it comes from, or "" for a request of the program's own (an
    // address the user typed or chose, a page's request for a new window).
    std::string from;
    // Set by the handler: the navigation goes ahead without its pictures.
    bool withoutPictures = false;
};

class WebBrowser;

// A navigation whose handler answers later: the engine's decision, with a reference of the
// view's, and what the handler was told and set.
struct KeptNavigation {
    WebBrowser* view;
    WebKitPolicyDecision* decision;
    std::string uri;
    Navigation how;
};

// A navigation decision that the window's handler gave later than BeforeNavigate2 returned.
// use lets the navigation go on (without its pictures, when asked), ignore refuses it; one
// that goes unanswered is used. An answer after the view has gone does nothing.
class NavigationDecision {
  public:
    NavigationDecision() = default;
    ~NavigationDecision();
    NavigationDecision(NavigationDecision&&) noexcept = default;
    NavigationDecision& operator=(NavigationDecision&& other) noexcept;
    NavigationDecision(const NavigationDecision&) = delete;
    NavigationDecision& operator=(const NavigationDecision&) = delete;

    void use(bool withoutPictures = false);
    void ignore();

  private:
    friend class WebBrowser;
    explicit NavigationDecision(std::weak_ptr<KeptNavigation> kept) : kept_(std::move(kept)) {}
    void answer(bool cancel, bool withoutPictures);
    std::weak_ptr<KeptNavigation> kept_;
};

// One web view of one browser window.
class WebBrowser {
  public:
    // A view that works offline with the given rules, by default those of every view, and keeps
    // its events at the program's gate while a fetch of the program's own is under way (by
    // default at a gate of its own).
    explicit WebBrowser(const OfflineMode* offlineMode = OfflineMode::shared(),
                        EventGate* gate = nullptr);
    ~WebBrowser();
    WebBrowser(const WebBrowser&) = delete;
    WebBrowser& operator=(const WebBrowser&) = delete;

    Gtk::Widget& widget() { return *widget_; }
    WebKitWebView* engineView() { return view_; }

    // Starts loading and returns at once; a text that cannot become an address is a failure.
    void Navigate(const std::string& text);
    void GoBack();
    void GoForward();
    void Refresh();
    // Stops the page's load and the window's running downloads, as the Stop button does.
    void Stop();
    // Stops the page's load only: a navigation the user refused while it was being fetched.
    void StopLoad();
    bool downloading() const { return downloads_.downloading(); }
    // Whether the view shows an answer of this MIME type as a page.
    bool canShow(const std::string& type) const;
    // Shows markup of ours as the page at an address: its origin, an entry of its own in the
    // history, relative links and pictures resolving against it; its pictures are not loaded.
    // The load passes no navigation decision, so it is not announced.
    void showCopy(const std::string& markup, const std::string& address);
    // Working offline: the view makes no request that would leave the machine.
    void setOffline(bool offline);

    // Inside BeforeNavigate2: the handler answers this navigation later, through the decision
    // returned, and the view waits for that answer. Meanwhile its other decisions wait too.
    NavigationDecision keepDecision();

    // The events of the view. BeforeNavigate2 comes for every navigation of the main frame,
    // those the program asks for included; setting cancel ignores that navigation, and a
    // handler that can answer only later keeps the decision instead (keepDecision).
    sigc::signal<void(const std::string& url, Navigation& how, bool& cancel)> BeforeNavigate2;
    sigc::signal<void(std::int32_t progress, std::int32_t progressMax)> ProgressChange;
    sigc::signal<void(const std::string& text)> StatusTextChange;
    // The address of the link under the pointer, to be shown and nothing more; when the pointer
    // leaves the link, StatusTextChange brings back what the load says.
    sigc::signal<void(const std::string& link)> HoverTextChange;
    // A link or a script of the page asks to open a web page in a new window: the context
    // menu's "Open Link in New Window", a middle click on a link, a link with a target of
    // its own, a script's window.open while the user acts (the engine refuses one without).
    sigc::signal<void(const std::string& url)> NewWindow;
    // The main frame's load under way has committed: its page is the one shown now.
    sigc::signal<void()> NavigateComplete2;
    // The main frame's load ended, or gave way to another, without committing: the page shown
    // stays. What the window asked for (Navigate, history, Refresh, a copy of ours) and what a
    // page started are told apart, and of the latter, one whose failure page now stands at its
    // address.
    sigc::signal<void(AbandonedLoad)> NavigateAbandoned;
    // A download that failed, with the reason, for the window to tell the user.
    sigc::signal<void(const std::string& reason)> DownloadFailed;

    static constexpr std::int32_t progressMax = 3000;
    // What stands before the markup of a copy.
    static constexpr std::string_view copyPolicy =
        R"(<meta http-equiv="Content-Security-Policy" content="frame-src 'none'; object-src 'none'">)";

  private:
    // The engine's signals, each handed to the member of the same name.
    static gboolean onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* d, int type,
                                   WebBrowser* self) {
        return self->decidePolicy(d, type);
    }
    static void onLoadChanged(WebKitWebView*, int event, WebBrowser* self) {
        self->loadChanged(event);
    }
    static void onResourceLoadStarted(WebKitWebView*, WebKitWebResource* resource,
                                      WebKitURIRequest* request, WebBrowser* self) {
        self->resourceLoadStarted(resource, request);
    }
    static gboolean onLoadFailed(WebKitWebView*, int, char* uri, GError* error, WebBrowser* self) {
        return self->loadFailed(uri, error);
    }
    static gboolean onCertificateRefused(WebKitWebView*, char*, GTlsCertificate* certificate,
                                         unsigned faults, WebBrowser* self) {
        return self->certificateRefused(certificate, faults);
    }
    static void onProgress(WebKitWebView*, GParamSpec*, WebBrowser* self) {
        self->progressChanged();
    }
    static void onMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, WebBrowser* self) {
        self->mouseTargetChanged(hit);
    }
    static GtkWidget* onCreate(WebKitWebView*, WebKitNavigationAction* action, WebBrowser* self) {
        return self->createRequested(action);
    }
    static void onProcessEnded(WebKitWebView*, int reason, WebBrowser* self) {
        self->processEnded(reason);
    }
    static gboolean onInput(WebKitWebView*, GdkEvent*, WebBrowser* self) {
        self->userInput_ = true;
        self->printGesture_ = true;
        return FALSE;
    }
    static gboolean onPrint(WebKitWebView*, WebKitPrintOperation*, WebBrowser* self) {
        return self->printRequested();
    }
    static void onCheckedIn(GObject* view, GAsyncResult* result, gpointer self);

    gboolean decidePolicy(WebKitPolicyDecision* decision, int type);
    gboolean printRequested();
    void loadChanged(int event);
    void resourceLoadStarted(WebKitWebResource* resource, WebKitURIRequest* request);
    gboolean loadFailed(const char* uri, GError* error);
    gboolean certificateRefused(GTlsCertificate* certificate, unsigned faults);
    void progressChanged();
    void mouseTargetChanged(WebKitHitTestResult* hit);
    GtkWidget* createRequested(WebKitNavigationAction* action);
    void processEnded(int reason);
    void showStoppedPage();
    void permitDownloads(WebKitPolicyDecision* decision);

    friend class NavigationDecision;
    void decide(WebKitPolicyDecision* decision);
    void settle(KeptNavigation& navigation, bool cancel);
    void settleKept(bool cancel, bool withoutPictures);
    void answer(WebKitPolicyDecision* decision, const std::string& uri, bool cancel);
    bool showsOfflinePage(WebKitNavigationAction* action, const std::string& uri);
    void raiseNewWindow(const std::string& uri);
    void showNoticeInstead(WebKitPolicyDecision* decision, const std::string& uri,
                           const std::string& page);
    void loadOwn(const std::string& uri);
    void blockNetwork();
    void goTo(WebKitBackForwardListItem* entry, const char* missing);
    void loadEnded(bool failureShown = false);
    void abandonLoad(bool failureShown = false);
    void ask(std::function<void()> request);
    void sendCheckIn(GCancellable* checkIn);
    void announce(const char* uri);
    void raiseStatus(const std::string& text);
    void raiseProgress(double progress);
    std::string currentAddress() const;
    bool loading() const {
        return phase_ == LoadPhase::provisional || phase_ == LoadPhase::committed;
    }
    void raise(std::function<void()> event);
    void raiseHeld();
    void decideDeferred();
    void choosePictures(bool shown);

    WebKitWebView* view_ = nullptr;
    Gtk::Widget* widget_ = nullptr; // the gtkmm face of view_, owned by it
    std::vector<gulong> handlers_;
    Downloads downloads_;

    OwnRequests ownRequests_;
    EventGate ownGate_;
    EventGate& gate_;
    sigc::connection gateOpened_;
    std::deque<WebKitPolicyDecision*> deferred_; // decisions that came while others waited
    std::shared_ptr<KeptNavigation> deciding_;   // the navigation BeforeNavigate2 is raised for
    std::shared_ptr<KeptNavigation> kept_;       // the navigation whose handler answers later
    std::string loadStatus_{endOfLoading};       // what the load state says when no link is hovered
    std::string hoveredLink_;
    LoadPhase phase_ = LoadPhase::idle;
    bool announced_ = false;       // the main frame's load now under way has been announced
    bool asked_ = false;           // a request of ours waits for its navigation decision
    bool askedSinceStart_ = false; // the window asked for a load since the last one started
    bool loadAsked_ = false;       // the main frame's load now under way is the window's
    bool fullProgressHeld_ = false;
    const OfflineMode* offlineMode_;
    bool offline_ = false;
    PageWatchdog watchdog_;
    bool filtered_ = false;                  // the offline rules are in the view's content manager
    std::deque<std::function<void()>> held_; // events raised while the gate was shut, in order
    bool picturesDue_ = false; // pictures come back with the next commit, not on the old page
    std::optional<LoadFailure> refusedCertificate_; // why the load now failing was refused
    std::string copyDue_;    // the address of a copy of ours whose load has not committed
    bool showsCopy_ = false; // the page on screen is a copy of ours, which holds no frames
    // The address whose offline notice is loading: the notice's own request is for about:blank,
    // but it is shown, and announced, as that address.
    std::string noticeFor_;
    // The user pressed a button or a key in the page since a gesture last let a download go:
    // the engine lends a click's gesture to the page's timers for a while, and one click is
    // one download.
    bool userInput_ = false;
    // The user pressed a button or a key in the page since the page last printed, on this page:
    // a page's window.print() is let through once for each, so that a page that prints in a loop
    // cannot keep the window behind one print dialog after another.
    bool printGesture_ = false;
};

} // namespace zendrel
