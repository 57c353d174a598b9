#include "WebBrowser.h"

#include "Address.h"
#include "Failure.h"
#include "StatusText.h"

#include <cmath>
#include <cstring>
#include <memory>

#include <glibmm/main.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

std::string statusForLoad(const std::string& uri) {
    if (isWebAddress(uri)) return announcement(uri);
    if (schemeOf(uri) == "file") {
        GText path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        if (path) return loadingText(path.get());
    }
    return loadingText(uri);
}

std::string requestUri(WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri ? uri : "";
}

// Working offline blocks every request that would leave the machine; local files still load.
constexpr const char* offlineRules = R"([
    {"trigger": {"url-filter": "^https?://"}, "action": {"type": "block"}},
    {"trigger": {"url-filter": "^wss?://"}, "action": {"type": "block"}}
])";

WebKitUserContentFilter* offlineFilter = nullptr; // compiled once, shared by every view

std::string offlinePage(const std::string& uri) {
    GText address(g_markup_escape_text(uri.c_str(), -1));
    return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Working offline</title></head>"
           "<body style='font-family: sans-serif; margin: 2em'>"
           "<h1 style='font-size: 1.3em'>This page is not available while working offline</h1>"
           "<p style='color: #555; word-break: break-all'>" +
           std::string(address.get()) + "</p></body></html>";
}

void compileOfflineRules() {
    const std::string path = std::string(g_get_user_cache_dir()) + "/zendrel/content-filters";
    GOwned<WebKitUserContentFilterStore> store(webkit_user_content_filter_store_new(path.c_str()));
    GBytes* rules = g_bytes_new_static(offlineRules, std::strlen(offlineRules));
    bool done = false;
    webkit_user_content_filter_store_save(
        store.get(), "offline", rules, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer done) {
            offlineFilter = webkit_user_content_filter_store_save_finish(
                WEBKIT_USER_CONTENT_FILTER_STORE(source), result, nullptr);
            *static_cast<bool*>(done) = true;
        },
        &done);
    // The rules must be ready before the first window can be switched offline; compiling two
    // rules takes about a millisecond beside the engine's own start.
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!done && g_get_monotonic_time() < deadline)
        g_main_context_iteration(nullptr, TRUE);
    g_bytes_unref(rules);
}

} // namespace

void WebBrowser::prepareEngine() {
    // The web process sandbox is the engine's own protection against hostile pages; it can
    // only be switched on before the first view exists.
    webkit_web_context_set_sandbox_enabled(webkit_web_context_get_default(), TRUE);
    compileOfflineRules();
}

WebBrowser::WebBrowser()
    : watchdog_([this](GCancellable* checkIn) { sendCheckIn(checkIn); },
                [this] { webkit_web_view_terminate_web_process(view_); },
                [this] { return webkit_web_view_is_loading(view_) != FALSE; }) {
    // Each view keeps the engine's default: its own settings and its own content manager.
    view_ = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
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
    connect("notify::estimated-load-progress", G_CALLBACK(onProgress));
    connect("mouse-target-changed", G_CALLBACK(onMouseTarget));
    connect("create", G_CALLBACK(onCreate));
    connect("web-process-terminated", G_CALLBACK(onProcessEnded));
}

WebBrowser::~WebBrowser() {
    // A view destroyed with its window has dropped its handlers already.
    for (gulong id : handlers_)
        if (g_signal_handler_is_connected(view_, id)) g_signal_handler_disconnect(view_, id);
    for (WebKitPolicyDecision* decision : deferred_) {
        webkit_policy_decision_use(decision);
        g_object_unref(decision);
    }
    g_object_unref(view_);
}

void WebBrowser::Navigate(const std::string& text) {
    const std::string uri = loadableAddress(text);
    if (!g_uri_is_valid(uri.c_str(), G_URI_FLAGS_NONE, nullptr))
        throw Failure(failures::BadAddress, "The address is not valid");
    loadOwn(uri);
}

void WebBrowser::loadOwn(const std::string& uri) {
    ownRequests_.push_back(normalised(uri));
    ask([this, uri] { webkit_web_view_load_uri(view_, uri.c_str()); });
}

void WebBrowser::GoBack() {
    goTo(webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(view_)),
         "There is no page to go back to");
}

void WebBrowser::GoForward() {
    goTo(webkit_back_forward_list_get_forward_item(webkit_web_view_get_back_forward_list(view_)),
         "There is no page to go forward to");
}

// History is walked to a given entry, so that making the request again goes to the same page.
void WebBrowser::goTo(WebKitBackForwardListItem* entry, const char* missing) {
    if (!entry) throw Failure(failures::NoPage, missing);
    std::shared_ptr<WebKitBackForwardListItem> held(
        WEBKIT_BACK_FORWARD_LIST_ITEM(g_object_ref(entry)), GUnref());
    ask([this, held] { webkit_web_view_go_to_back_forward_list_item(view_, held.get()); });
}

void WebBrowser::Refresh() {
    ask([this] { webkit_web_view_reload(view_); });
}

void WebBrowser::Stop() {
    webkit_web_view_stop_loading(view_);
    if (loading_) watchdog_.requestMade(nullptr);
}

void WebBrowser::ask(std::function<void()> request) {
    request();
    watchdog_.requestMade(std::move(request));
}

// Any question the page's process must answer itself serves as a check-in.
void WebBrowser::sendCheckIn(GCancellable* checkIn) {
    webkit_web_view_can_execute_editing_command(view_, WEBKIT_EDITING_COMMAND_COPY, checkIn,
                                                onCheckedIn, this);
}

void WebBrowser::onCheckedIn(GObject* view, GAsyncResult* result, gpointer self) {
    GError* error = nullptr;
    webkit_web_view_can_execute_editing_command_finish(WEBKIT_WEB_VIEW(view), result, &error);
    const bool dropped = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
    g_clear_error(&error);
    // A dropped check-in may outlive its view; the next one goes out on the next tick.
    if (!dropped) static_cast<WebBrowser*>(self)->watchdog_.checkedIn();
}

void WebBrowser::onProcessEnded(WebKitWebView*, int, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    // The page's load ends with its process, whatever ended it, and nothing more will answer.
    if (wb->loading_) wb->loadEnded();
    wb->watchdog_.processEnded();
}

void WebBrowser::setLoadImages(bool load) {
    webkit_settings_set_auto_load_images(webkit_web_view_get_settings(view_), load);
}

void WebBrowser::setOffline(bool offline) {
    if (!offlineFilter) throw Failure(failures::NoPage, "Working offline is not available");
    WebKitUserContentManager* manager = webkit_web_view_get_user_content_manager(view_);
    if (offline)
        webkit_user_content_manager_add_filter(manager, offlineFilter);
    else
        webkit_user_content_manager_remove_filter(manager, offlineFilter);
    offline_ = offline;
}

std::string WebBrowser::normalised(const std::string& uri) {
    GUri* parsed = g_uri_parse(
        uri.c_str(),
        GUriFlags(G_URI_FLAGS_PARSE_RELAXED | G_URI_FLAGS_ENCODED | G_URI_FLAGS_SCHEME_NORMALIZE),
        nullptr);
    if (!parsed) return uri;
    std::string result = GText(g_uri_to_string(parsed)).get();
    g_uri_unref(parsed);
    return result;
}

gboolean WebBrowser::onDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, int type,
                                    gpointer self) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* wb = static_cast<WebBrowser*>(self);
    wb->watchdog_.decisionArrived();
    g_object_ref(decision);
    if (wb->insideBeforeNavigate_ > 0) {
        // A modal loop inside the window's handler: decide this one after the handler returns.
        wb->deferred_.push_back(decision);
        return TRUE;
    }
    wb->decide(decision);
    while (!wb->deferred_.empty()) {
        WebKitPolicyDecision* next = wb->deferred_.front();
        wb->deferred_.pop_front();
        wb->decide(next);
    }
    return TRUE;
}

// Takes over one reference to the decision.
void WebBrowser::decide(WebKitPolicyDecision* decision) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = requestUri(action);
    bool cancel = false;
    if (isMainFrameNavigation(action, uri)) {
        if (BeforeNavigate2) {
            ++insideBeforeNavigate_;
            BeforeNavigate2(uri, cancel);
            --insideBeforeNavigate_;
        }
        if (!cancel) quiet_ = false;
        if (!cancel && showsOfflinePage(action, uri)) {
            // Offline, the engine would only say that a content blocker stopped the page.
            webkit_policy_decision_ignore(decision);
            g_object_unref(decision);
            webkit_web_view_load_alternate_html(view_, offlinePage(uri).c_str(), uri.c_str(),
                                                nullptr);
            return;
        }
    }
    if (cancel)
        webkit_policy_decision_ignore(decision);
    else
        webkit_policy_decision_use(decision);
    g_object_unref(decision);
}

// Offline, a web page is replaced by our own notice; history may still show cached pages.
bool WebBrowser::showsOfflinePage(gpointer actionPointer, const std::string& uri) {
    auto* action = static_cast<WebKitNavigationAction*>(actionPointer);
    return offline_ && isWebAddress(uri) &&
           webkit_navigation_action_get_navigation_type(action) !=
               WEBKIT_NAVIGATION_TYPE_BACK_FORWARD;
}

// The engine asks about sub-frames too, with no flag to tell them apart. A navigation belongs
// to the main frame when we asked for its address, when it redirects the main frame's load
// before that load commits, or when the user caused it (links, forms, history, reload).
// A frame's own loads come without a gesture once the page is committed. This rule picks
// the navigations that BeforeNavigate2 hears; announcements follow the main frame's own load.
bool WebBrowser::isMainFrameNavigation(gpointer actionPointer, const std::string& uri) {
    auto* action = static_cast<WebKitNavigationAction*>(actionPointer);
    if (!ownRequests_.empty()) {
        const std::string key = normalised(uri);
        for (auto it = ownRequests_.begin(); it != ownRequests_.end(); ++it) {
            if (*it == key) {
                ownRequests_.erase(ownRequests_.begin(), it + 1);
                return true;
            }
        }
    }
    if (webkit_navigation_action_is_redirect(action)) return provisional_;
    switch (webkit_navigation_action_get_navigation_type(action)) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
        return true;
    default:
        return webkit_navigation_action_is_user_gesture(action);
    }
}

void WebBrowser::onLoadChanged(WebKitWebView* view, int event, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    if (wb->quiet_) return;
    switch (event) {
    case WEBKIT_LOAD_STARTED: {
        wb->loading_ = true;
        wb->provisional_ = true;
        wb->watchdog_.loadStarted();
        wb->fullProgressHeld_ = false;
        wb->announced_ = false;
        // The engine sets a load's first progress before it announces the load, and a server
        // that holds the body back brings no further one until the page commits. A full bar
        // now is the last load's.
        const double progress = webkit_web_view_get_estimated_load_progress(view);
        if (progress > 0.0 && progress < 1.0) wb->raiseProgress(progress);
        break;
    }
    case WEBKIT_LOAD_REDIRECTED:
        wb->announce(webkit_web_view_get_uri(view));
        break;
    case WEBKIT_LOAD_COMMITTED:
        wb->provisional_ = false;
        wb->watchdog_.committed();
        // A page restored from the page cache or written by us has requested nothing.
        if (!wb->announced_) wb->announce(webkit_web_view_get_uri(view));
        break;
    case WEBKIT_LOAD_FINISHED:
        if (!wb->loading_) break;
        if (wb->fullProgressHeld_ && wb->ProgressChange)
            wb->ProgressChange(progressMax, progressMax);
        wb->loadEnded();
        break;
    default:
        break;
    }
}

gboolean WebBrowser::onLoadFailed(WebKitWebView*, int, char*, GError* error, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    // Ignoring a redirect interrupts its load; that is our own doing, not a failure to show.
    if (g_error_matches(error, WEBKIT_POLICY_ERROR,
                        WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE)) {
        if (wb->ownRequests_.empty()) wb->loadEnded();
        return TRUE;
    }
    wb->loadEnded();
    if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED)) return TRUE;
    // The engine's error page follows; its own load events say nothing to the window.
    wb->quiet_ = true;
    return FALSE;
}

void WebBrowser::loadEnded() {
    watchdog_.loadEnded();
    loading_ = false;
    provisional_ = false;
    fullProgressHeld_ = false;
    raiseStatus(std::string(endOfLoading));
}

void WebBrowser::onProgress(WebKitWebView* view, gpointer, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    if (!wb->loading_ || wb->quiet_) return;
    const double progress = webkit_web_view_get_estimated_load_progress(view);
    // The engine jumps to 1.0 when a load is stopped or fails; only a finished load shows it.
    if (progress >= 1.0) {
        wb->fullProgressHeld_ = true;
        return;
    }
    wb->raiseProgress(progress);
}

void WebBrowser::raiseProgress(double progress) {
    if (ProgressChange)
        ProgressChange(static_cast<std::int32_t>(std::lround(progress * progressMax)), progressMax);
}

// A hovered link's address comes as a text of its own, never as a status text of the load, so
// no link can pass for an announcement. Only a valid absolute address is shown: an address the
// engine could not make sense of shows what it would for no link.
void WebBrowser::onMouseTarget(WebKitWebView*, WebKitHitTestResult* hit, guint, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    const char* link = webkit_hit_test_result_context_is_link(hit)
                           ? webkit_hit_test_result_get_link_uri(hit)
                           : nullptr;
    const std::string hovered = link && isAbsoluteAddress(link) ? link : "";
    if (hovered == wb->hoveredLink_) return;
    wb->hoveredLink_ = hovered;
    if (!hovered.empty()) {
        if (wb->HoverTextChange) wb->HoverTextChange(hovered);
    } else if (wb->StatusTextChange) {
        wb->StatusTextChange(wb->loadStatus_);
    }
}

GtkWidget* WebBrowser::onCreate(WebKitWebView*, gpointer action, gpointer self) {
    // A page's request for a new window opens in this one.
    auto* wb = static_cast<WebBrowser*>(self);
    const std::string uri = requestUri(static_cast<WebKitNavigationAction*>(action));
    if (!uri.empty()) wb->loadOwn(uri);
    return nullptr;
}

// A load of the main frame is announced when that frame's own request goes out, with the
// address it asks for, whoever started it: the program, the user, a script or a meta refresh.
// The view's address cannot serve at the start: the engine keeps showing the page before until
// a load it did not ask for itself commits. A frame's requests are never the main resource.
void WebBrowser::onResourceLoadStarted(WebKitWebView* view, WebKitWebResource* resource,
                                       WebKitURIRequest* request, gpointer self) {
    auto* wb = static_cast<WebBrowser*>(self);
    if (wb->quiet_ || !wb->loading_ || wb->announced_) return;
    if (resource != webkit_web_view_get_main_resource(view)) return;
    wb->announce(webkit_uri_request_get_uri(request));
}

void WebBrowser::announce(const char* uri) {
    announced_ = true;
    raiseStatus(statusForLoad(uri ? uri : ""));
}

void WebBrowser::raiseStatus(const std::string& text) {
    loadStatus_ = text;
    if (StatusTextChange) StatusTextChange(text);
}

} // namespace zendrel
