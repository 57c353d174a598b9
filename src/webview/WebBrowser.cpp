#include "WebBrowser.h"

#include "Address.h"
#include "Engine.h"
#include "MainFrame.h"
#include "OfflineMode.h"
#include "StatusText.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

namespace zendrel {

WebBrowser::WebBrowser(const OfflineMode* offlineMode, EventGate* gate)
    : gate_(gate ? *gate : ownGate_), offlineMode_(offlineMode),
      watchdog_([this](GCancellable* checkIn) { sendCheckIn(checkIn); },
                [this] { webkit_web_view_terminate_web_process(view_); },
                [this] { return webkit_web_view_is_loading(view_) != FALSE; }) {
    // Each view has its own settings and its own content manager.
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new_with_context(engineContext())));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    // The engine's default of iso-8859-1 garbles every UTF-8 page that declares nothing.
    webkit_settings_set_default_charset(settings, "UTF-8");
    // Software rendering halves the memory of each window's web process.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    widget_ = Glib::wrap(GTK_WIDGET(view_));

    const auto connect = [this](const char* signal, GCallback callback) {
        handlers_.push_back(g_signal_connect(view_, signal, callback, this));
    };
    connect("decide-policy", G_CALLBACK(onDecidePolicy));
    connect("load-changed", G_CALLBACK(onLoadChanged));
    connect("resource-load-started", G_CALLBACK(onResourceLoadStarted));
    connect("load-failed", G_CALLBACK(onLoadFailed));
    connect("load-failed-with-tls-errors", G_CALLBACK(onCertificateRefused));
    connect("notify::estimated-load-progress", G_CALLBACK(onProgress));
    connect("mouse-target-changed", G_CALLBACK(onMouseTarget));
    connect("create", G_CALLBACK(onCreate));
    connect("web-process-terminated", G_CALLBACK(onProcessEnded));
    connect("button-press-event", G_CALLBACK(onInput));
    connect("key-press-event", G_CALLBACK(onInput));
    connect("print", G_CALLBACK(onPrint));
    // What the gate kept comes out once it opens, after the handler that fetched.
    gateOpened_ = gate_.opened.connect([this] {
        raiseHeld();
        decideDeferred();
    });
    downloads_.watch(view_);
    downloads_.status = [this](const std::string& text) { raiseStatus(text); };
    downloads_.failed = [this](const std::string& reason) { DownloadFailed(reason); };
}

WebBrowser::~WebBrowser() {
    gateOpened_.disconnect();
    // A view destroyed with its window has dropped its handlers already.
    for (gulong id : handlers_)
        if (g_signal_handler_is_connected(view_, id)) g_signal_handler_disconnect(view_, id);
    if (kept_) {
        webkit_policy_decision_use(kept_->decision);
        g_object_unref(kept_->decision);
    }
    for (WebKitPolicyDecision* decision : deferred_) {
        webkit_policy_decision_use(decision);
        g_object_unref(decision);
    }
    g_object_unref(view_);
}

// Pictures are switched off before the load that hides them starts, and back on only when the
// next load commits, so the page still shown never loads the pictures it was shown without.
void WebBrowser::choosePictures(bool shown) {
    picturesDue_ = shown;
    if (!shown) webkit_settings_set_auto_load_images(webkit_web_view_get_settings(view_), FALSE);
}

void WebBrowser::raise(std::function<void()> event) {
    if (gate_.shut()) {
        held_.push_back(std::move(event));
        return;
    }
    raiseHeld(); // what was kept comes first
    event();
}

void WebBrowser::raiseHeld() {
    while (!held_.empty() && !gate_.shut()) {
        const std::function<void()> event = std::move(held_.front());
        held_.pop_front();
        event();
    }
}

void WebBrowser::loadChanged(int event) {
    if (phase_ == LoadPhase::errorPage) return;
    switch (event) {
    case WEBKIT_LOAD_STARTED: {
        // A load that gives way to this one before committing ends here.
        if (phase_ == LoadPhase::provisional) abandonLoad();
        phase_ = LoadPhase::provisional;
        loadAsked_ = askedSinceStart_;
        askedSinceStart_ = false;
        watchdog_.loadStarted();
        downloads_.mainLoadStarted();
        fullProgressHeld_ = false;
        announced_ = false;
        // The engine sets a load's first progress before it announces the load, and a server
        // that holds the body back brings no further one until the page commits. A full bar
        // now is the last load's.
        const double progress = webkit_web_view_get_estimated_load_progress(view_);
        if (progress > 0.0 && progress < 1.0) raiseProgress(progress);
        break;
    }
    case WEBKIT_LOAD_REDIRECTED:
        announce(webkit_web_view_get_uri(view_));
        break;
    case WEBKIT_LOAD_COMMITTED:
        if (phase_ == LoadPhase::provisional) phase_ = LoadPhase::committed;
        if (picturesDue_)
            webkit_settings_set_auto_load_images(webkit_web_view_get_settings(view_), TRUE);
        watchdog_.committed();
        printGesture_ = false; // a gesture on the page before is not the new page's
        showsCopy_ = !copyDue_.empty() && currentAddress() == copyDue_;
        copyDue_.clear();
        // A page restored from the page cache or written by us has requested nothing.
        if (!announced_) announce(webkit_web_view_get_uri(view_));
        raise([this] { NavigateComplete2(); });
        break;
    case WEBKIT_LOAD_FINISHED:
        if (!loading()) break;
        if (fullProgressHeld_) raise([this] { ProgressChange(progressMax, progressMax); });
        loadEnded();
        break;
    default:
        break;
    }
}

gboolean WebBrowser::loadFailed(const char* uri, GError* error) {
    // Ignoring a redirect interrupts its load; that is our own doing, not a failure to show.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        if (ownRequests_.empty()) loadEnded();
        return TRUE;
    }
    const bool cancelled =
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED);
    loadEnded(!cancelled);
    std::optional<LoadFailure> certificate = std::move(refusedCertificate_);
    refusedCertificate_.reset();
    if (cancelled) return TRUE;
    // Our page in place of the engine's, at the failed address so that Refresh tries it again;
    // as with the engine's, its loading says nothing to the window.
    const std::string failed = uri ? uri : "";
    phase_ = LoadPhase::errorPage;
    webkit_web_view_load_alternate_html(
        view_, failurePage(failed, certificate ? *certificate : loadFailureOf(error)).c_str(),
        failed.c_str(), nullptr);
    return TRUE;
}

// The engine tells why it refused a certificate just before the load fails.
gboolean WebBrowser::certificateRefused(GTlsCertificate* certificate, unsigned faults) {
    refusedCertificate_ = certificateFailureOf(certificate, faults);
    return FALSE;
}

void WebBrowser::loadEnded(bool failureShown) {
    watchdog_.loadEnded();
    if (phase_ == LoadPhase::provisional) abandonLoad(failureShown);
    if (phase_ != LoadPhase::errorPage) phase_ = LoadPhase::idle;
    fullProgressHeld_ = false;
    downloads_.mainLoadEnded();
    raiseStatus(std::string(endOfLoading));
    // A load that became a download, or whose frames tried one, ends before the download does
    // or after it was refused: the status line keeps saying what became of it.
    if (const std::string download = downloads_.afterLoad(); !download.empty())
        raiseStatus(download);
}

// A page's own request to print; the window's Print goes to the engine directly and is always
// honoured. Returning FALSE lets the engine show its print dialog.
gboolean WebBrowser::printRequested() {
    return std::exchange(printGesture_, false) ? FALSE : TRUE;
}

void WebBrowser::abandonLoad(bool failureShown) {
    const AbandonedLoad how = loadAsked_     ? AbandonedLoad::windowsOwn
                              : failureShown ? AbandonedLoad::pagesFailureShown
                                             : AbandonedLoad::pagesOwn;
    raise([this, how] { NavigateAbandoned(how); });
}

void WebBrowser::progressChanged() {
    if (!loading()) return;
    const double progress = webkit_web_view_get_estimated_load_progress(view_);
    // The engine jumps to 1.0 when a load is stopped or fails; only a finished load shows it.
    if (progress >= 1.0) {
        fullProgressHeld_ = true;
        return;
    }
    raiseProgress(progress);
}

void WebBrowser::raiseProgress(double progress) {
    const auto value = static_cast<std::int32_t>(std::lround(progress * progressMax));
    raise([this, value] { ProgressChange(value, progressMax); });
}

// A hovered link's address comes as a text of its own, never as a status text of the load, so
// no link can pass for an announcement. Only a valid absolute address is shown: an address the
// engine could not make sense of shows what it would for no link.
void WebBrowser::mouseTargetChanged(WebKitHitTestResult* hit) {
    const char* link = webkit_hit_test_result_context_is_link(hit)
                           ? webkit_hit_test_result_get_link_uri(hit)
                           : nullptr;
    const std::string hovered = link && isAbsoluteAddress(link) ? link : "";
    if (hovered == hoveredLink_) return;
    hoveredLink_ = hovered;
    if (!hovered.empty()) {
        raise([this, hovered] { HoverTextChange(hovered); });
    } else {
        raise([this, text = loadStatus_] { StatusTextChange(text); });
    }
}

// A page's request for a new window, by the rules of a link on a web page: only web addresses.
// The engine itself never opens a local file, a data: page or a script from a page's link, and
// this way must not either; such requests go silently. The engine is given no view: the window
// that opens the page makes its own, which the page that asked for it cannot reach.
GtkWidget* WebBrowser::createRequested(WebKitNavigationAction* action) {
    raiseNewWindow(requestUri(action));
    return nullptr;
}

void WebBrowser::raiseNewWindow(const std::string& uri) {
    if (!isWebAddress(uri)) return;
    raise([this, uri] { NewWindow(uri); });
}

// A load of the main frame is announced when that frame's own request goes out, with the
// address it asks for, whoever started it: the program, the user, a script or a meta refresh.
// The view's address cannot serve at the start: the engine keeps showing the page before until
// a load it did not ask for itself commits. A frame's requests are never the main resource.
void WebBrowser::resourceLoadStarted(WebKitWebResource* resource, WebKitURIRequest* request) {
    if (!loading() || resource != webkit_web_view_get_main_resource(view_)) return;
    downloads_.mainRequestSent(webkit_uri_request_get_uri(request));
    if (announced_) return;
    announce(noticeFor_.empty() ? webkit_uri_request_get_uri(request) : noticeFor_.c_str());
}

void WebBrowser::announce(const char* uri) {
    announced_ = true;
    const std::string status = statusForLoad(uri ? uri : "");
    noticeFor_.clear();
    raiseStatus(status);
}

void WebBrowser::raiseStatus(const std::string& text) {
    loadStatus_ = text;
    raise([this, text] { StatusTextChange(text); });
}

} // namespace zendrel
