#include "MainFrame.h"

#include "Address.h"
#include "EngineAddress.h"
#include "GOwned.h"
#include "StatusText.h"

#include <algorithm>

#include <webkit2/webkit2.h>

namespace zendrel {

void OwnRequests::add(const std::string& uri) {
    pending_.push_back(engineAddress(uri));
}

bool OwnRequests::claim(const std::string& uri) {
    if (pending_.empty()) return false;
    const std::string key = engineAddress(uri);
    for (auto it = pending_.begin(); it != pending_.end(); ++it) {
        if (*it == key) {
            pending_.erase(pending_.begin(), it + 1);
            return true;
        }
    }
    return false;
}

bool OwnRequests::has(const std::string& uri) const {
    return std::find(pending_.begin(), pending_.end(), engineAddress(uri)) != pending_.end();
}

std::string requestUri(WebKitNavigationAction* action) {
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    return uri ? uri : "";
}

// The engine asks about sub-frames too, with no flag to tell them apart. Besides our own
// requests, a navigation belongs to the main frame when it redirects the main frame's load
// before that load commits, or when the user caused it (links, forms, history, reload).
// A frame's own loads come without a gesture once the page is committed. This rule picks
// the navigations that BeforeNavigate2 hears; announcements follow the main frame's own load.
bool isMainFrameNavigation(WebKitNavigationAction* action, LoadPhase phase) {
    if (webkit_navigation_action_is_redirect(action)) return phase == LoadPhase::provisional;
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

std::string statusForLoad(const std::string& uri) {
    if (isWebAddress(uri)) return announcement(uri);
    if (schemeOf(uri) == "file") {
        GText path(g_filename_from_uri(uri.c_str(), nullptr, nullptr));
        if (path) return loadingText(path.get());
    }
    return loadingText(uri);
}

} // namespace zendrel
