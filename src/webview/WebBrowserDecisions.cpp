// The view's navigation decisions: which are the main frame's, what the window's handler says
// of them (at once, or later through a kept decision), those that wait until the program's
// own fetch has answered, and working offline.
#include "WebBrowser.h"

#include "Address.h"
#include "MainFrame.h"
#include "OfflineMode.h"
#include "OwnPages.h"

#include <cstring>
#include <memory>
#include <utility>

#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

NavigationKind kindOf(WebKitNavigationAction* action) {
    if (webkit_navigation_action_is_redirect(action)) return NavigationKind::ServerRedirect;
    if (webkit_navigation_action_get_navigation_type(action) == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD)
        return NavigationKind::HistoryStep;
    const char* method =
        webkit_uri_request_get_http_method(webkit_navigation_action_get_request(action));
    if (method && std::strcmp(method, "GET") != 0) return NavigationKind::PostsData;
    return NavigationKind::Request;
}

// A link clicked with the middle button opens in a new window, as in every desktop browser; the
// page it was clicked on stays.
bool opensNewWindow(WebKitNavigationAction* action) {
    return webkit_navigation_action_get_navigation_type(action) ==
               WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
           webkit_navigation_action_get_mouse_button(action) == 2;
}

// A web address at a port that web pages are never opened at.
bool atRefusedPort(const std::string& uri) {
    if (!isWebAddress(uri)) return false;
    GUri* parsed = g_uri_parse(uri.c_str(), G_URI_FLAGS_NONE, nullptr);
    if (!parsed) return false;
    const int port = g_uri_get_port(parsed);
    g_uri_unref(parsed);
    return isRefusedPort(port);
}

LoadFailure refusedPortFailure() {
    LoadFailure failure;
    failure.kind = LoadFailureKind::refusedPort;
    return failure;
}

} // namespace

NavigationDecision::~NavigationDecision() {
    answer(false, false);
}

NavigationDecision& NavigationDecision::operator=(NavigationDecision&& other) noexcept {
    if (this != &other) {
        answer(false, false);
        kept_ = std::move(other.kept_);
    }
    return *this;
}

void NavigationDecision::use(bool withoutPictures) {
    answer(false, withoutPictures);
}

void NavigationDecision::ignore() {
    answer(true, false);
}

void NavigationDecision::answer(bool cancel, bool withoutPictures) {
    const std::shared_ptr<KeptNavigation> kept = kept_.lock();
    kept_.reset();
    if (kept && kept == kept->view->kept_) kept->view->settleKept(cancel, withoutPictures);
}

NavigationDecision WebBrowser::keepDecision() {
    if (!deciding_) return {};
    kept_ = deciding_;
    return NavigationDecision(kept_);
}

void WebBrowser::settleKept(bool cancel, bool withoutPictures) {
    const std::shared_ptr<KeptNavigation> navigation = std::move(kept_);
    if (withoutPictures) navigation->how.withoutPictures = true;
    settle(*navigation, cancel);
    // The decisions that came meanwhile, unless the program's fetch still waits.
    decideDeferred();
}

// One at a time and in their order: none while the program's own fetch waits, while a handler
// is being told of one, or while a handler's later answer is awaited.
void WebBrowser::decideDeferred() {
    while (!deferred_.empty() && !gate_.shut() && !deciding_ && !kept_) {
        WebKitPolicyDecision* next = deferred_.front();
        deferred_.pop_front();
        decide(next);
    }
}

void WebBrowser::setOffline(bool offline) {
    offline_ = offline;
    blockNetwork();
}

// The rules block every request of the view's pages. Until they are ready the view's own
// decisions keep it from leaving the machine: it refuses every web navigation, frames'
// included, and shows the offline page for the main frame's; the rules come in at the first
// decision after they are ready.
void WebBrowser::blockNetwork() {
    if (filtered_ == offline_ || !offlineMode_) return;
    if (offlineMode_->apply(webkit_web_view_get_user_content_manager(view_), offline_))
        filtered_ = offline_;
}

gboolean WebBrowser::decidePolicy(WebKitPolicyDecision* decision, int type) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return downloads_.decideResponse(decision);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    permitDownloads(decision);
    watchdog_.decisionArrived();
    deferred_.push_back(WEBKIT_POLICY_DECISION(g_object_ref(decision)));
    decideDeferred();
    return TRUE;
}

// Takes over one reference to the decision.
void WebBrowser::decide(WebKitPolicyDecision* decision) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = requestUri(action);
    if (opensNewWindow(action)) {
        webkit_policy_decision_ignore(decision);
        g_object_unref(decision);
        raiseNewWindow(uri);
        return;
    }
    blockNetwork();
    const bool own = ownRequests_.claim(uri);
    if (own || showsCopy_ || isMainFrameNavigation(action, phase_)) {
        auto navigation = std::make_shared<KeptNavigation>(KeptNavigation{this, decision, uri, {}});
        navigation->how.kind = kindOf(action);
        if (!own) navigation->how.from = currentAddress();
        bool cancel = false;
        deciding_ = navigation;
        BeforeNavigate2(uri, navigation->how, cancel);
        deciding_.reset();
        // A handler that kept the decision answers later.
        if (kept_ != navigation) settle(*navigation, cancel);
        return;
    }
    answer(decision, uri, offline_ && !filtered_ && isWebAddress(uri));
}

// What the handler said of a main frame's navigation, carried out; takes over the reference to
// its decision.
void WebBrowser::settle(KeptNavigation& navigation, bool cancel) {
    WebKitPolicyDecision* decision = navigation.decision;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string& uri = navigation.uri;
    // A server's redirect keeps the pictures of the navigation it belongs to.
    if (!cancel && navigation.how.kind != NavigationKind::ServerRedirect)
        choosePictures(!navigation.how.withoutPictures);
    if (!cancel && phase_ == LoadPhase::errorPage) phase_ = LoadPhase::idle;
    if (!cancel && showsOfflinePage(action, uri)) {
        // Offline, the engine would only say that a content blocker stopped the page.
        showNoticeInstead(decision, uri, OfflineMode::page(uri));
        return;
    }
    if (!cancel && atRefusedPort(uri)) {
        // The engine would show a blank page.
        showNoticeInstead(decision, uri, failurePage(uri, refusedPortFailure()));
        return;
    }
    answer(decision, uri, cancel);
}

// A navigation refused or let go ahead; takes over the reference to its decision. A refused one
// takes its download permit with it.
void WebBrowser::answer(WebKitPolicyDecision* decision, const std::string& uri, bool cancel) {
    if (cancel) {
        downloads_.withdraw(uri);
        webkit_policy_decision_ignore(decision);
    } else
        webkit_policy_decision_use(decision);
    g_object_unref(decision);
}

std::string WebBrowser::currentAddress() const {
    const char* shown = webkit_web_view_get_uri(view_);
    return shown ? shown : "";
}

// Our notice in place of the page a navigation asks for, announced as that page.
void WebBrowser::showNoticeInstead(WebKitPolicyDecision* decision, const std::string& uri,
                                   const std::string& page) {
    downloads_.withdraw(uri);
    webkit_policy_decision_ignore(decision);
    g_object_unref(decision);
    noticeFor_ = uri;
    webkit_web_view_load_alternate_html(view_, page.c_str(), uri.c_str(), nullptr);
}

// Only the user starts a download: an address of theirs, their history or reload, or a click.
// A server's redirect is no new start: it carries on the navigation it redirects.
void WebBrowser::permitDownloads(WebKitPolicyDecision* decision) {
    auto* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = requestUri(action);
    const auto type = webkit_navigation_action_get_navigation_type(action);
    const bool ownHistory = asked_ && (type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD ||
                                       type == WEBKIT_NAVIGATION_TYPE_RELOAD);
    asked_ = false;
    const bool gesture = webkit_navigation_action_is_user_gesture(action);
    if (webkit_navigation_action_is_redirect(action))
        downloads_.redirected(uri);
    else if (ownHistory || ownRequests_.has(uri) || (gesture && std::exchange(userInput_, false)))
        downloads_.permit(uri);
}

// Offline, a web page is replaced by our own notice; history may still show cached pages.
bool WebBrowser::showsOfflinePage(WebKitNavigationAction* action, const std::string& uri) {
    return offline_ && isWebAddress(uri) &&
           (!filtered_ || webkit_navigation_action_get_navigation_type(action) !=
                              WEBKIT_NAVIGATION_TYPE_BACK_FORWARD);
}

} // namespace zendrel
