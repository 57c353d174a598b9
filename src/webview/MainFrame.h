#pragma once

#include <deque>
#include <string>

typedef struct _WebKitNavigationAction WebKitNavigationAction;

namespace zendrel {

// Where a load of the main frame stands; the engine's own error page after a failure says
// nothing to the window.
enum class LoadPhase { idle, provisional, committed, errorPage };

// The addresses the program asked the view to open, not yet decided on.
class OwnRequests {
  public:
    void add(const std::string& uri);
    // Whether the navigation to uri is one of ours; it and every older one are then decided.
    bool claim(const std::string& uri);
    // Whether uri is one of them, deciding nothing.
    bool has(const std::string& uri) const;
    bool empty() const { return pending_.empty(); }

  private:
    std::deque<std::string> pending_;
};

// The address a navigation asks for, or "".
std::string requestUri(WebKitNavigationAction* action);
// Whether a navigation that is not one of ours belongs to the main frame.
bool isMainFrameNavigation(WebKitNavigationAction* action, LoadPhase phase);
// What the status line says while the main frame loads uri: an announcement for a web page.
std::string statusForLoad(const std::string& uri);

} // namespace zendrel
