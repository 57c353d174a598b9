// The requests the window makes of its view (an address, history, Refresh, Stop, a copy of
// ours) and the watch that each of them sets on the page's process.
#include "WebBrowser.h"

#include "Address.h"
#include "EngineAddress.h"
#include "Failure.h"
#include "OwnPages.h"

#include <memory>

#include <webkit2/webkit2.h>

namespace zendrel {

void WebBrowser::Navigate(const std::string& text) {
    const std::string uri = loadableAddress(text);
    if (!g_uri_is_valid(uri.c_str(), G_URI_FLAGS_NONE, nullptr))
        throw Failure(failures::BadAddress, "The address is not valid");
    loadOwn(uri);
}

// A copy holds no frames, so that every navigation that comes from it is its own, the main
// frame's: a policy in its head keeps any frame or object from loading.
void WebBrowser::showCopy(const std::string& markup, const std::string& address) {
    choosePictures(false);
    if (phase_ == LoadPhase::errorPage) phase_ = LoadPhase::idle;
    const std::string copy = std::string(copyPolicy) + markup;
    copyDue_ = engineAddress(address);
    ask([this, copy, address] {
        webkit_web_view_load_alternate_html(view_, copy.c_str(), address.c_str(), address.c_str());
    });
    watchdog_.decisionArrived(); // content we hand over asks for no decision
}

void WebBrowser::loadOwn(const std::string& uri) {
    copyDue_.clear();
    ownRequests_.add(uri);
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

// The window's downloads stop with its page: a download that never ends is stopped as a page
// that never ends is.
void WebBrowser::Stop() {
    downloads_.stop();
    StopLoad();
}

void WebBrowser::StopLoad() {
    webkit_web_view_stop_loading(view_);
    // Also before the view has heard that a load started: the page's process may have started
    // it, and be too busy to hear Stop. A view that does not load stops the watch at its tick.
    watchdog_.requestMade(nullptr);
}

bool WebBrowser::canShow(const std::string& type) const {
    return webkit_web_view_can_show_mime_type(view_, type.c_str()) != FALSE;
}

void WebBrowser::ask(std::function<void()> request) {
    asked_ = true;
    askedSinceStart_ = true;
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

void WebBrowser::processEnded(int reason) {
    // The page's load ends with its process, whatever ended it, and nothing more will answer.
    if (loading()) loadEnded();
    watchdog_.processEnded();
    // A page the watch ended is loaded again at once; any other tells the user.
    if (reason != WEBKIT_WEB_PROCESS_TERMINATED_BY_API) showStoppedPage();
}

// Shown for the page's own address, so that Refresh loads that page again in a new process;
// like the engine's error page, its loading says nothing to the window.
void WebBrowser::showStoppedPage() {
    const char* current = webkit_web_view_get_uri(view_);
    const std::string uri = current ? current : "";
    phase_ = LoadPhase::errorPage;
    webkit_web_view_load_alternate_html(view_, stoppedPage(uri).c_str(), uri.c_str(), nullptr);
}

} // namespace zendrel
