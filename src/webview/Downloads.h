#pragma once

// The downloads of one web view: what the view cannot show, or what the server marks as an
// attachment, saved whole in the user's download folder; only what the user started.
#include "GOwned.h"

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include <sigc++/trackable.h>

typedef struct _WebKitWebView WebKitWebView;
typedef struct _WebKitDownload WebKitDownload;
typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitWebContext WebKitWebContext;

namespace zendrel {

class Downloads : public sigc::trackable {
  public:
    Downloads();
    // Unfinished downloads are cancelled, and their partial files removed.
    ~Downloads();
    Downloads(const Downloads&) = delete;
    Downloads& operator=(const Downloads&) = delete;

    // Takes over the downloads of every view: call once, before the first view.
    static void prepareEngine();
    // The view whose downloads these are.
    void watch(WebKitWebView* view);

    // A navigation the user started (their address, history, reload, or a gesture): a
    // download it leads to may go ahead. Any other is refused.
    void permit(const std::string& uri);
    // The main frame's load began at, or was redirected to, this address (the view's own,
    // which may be null).
    void mainLoadStarted(const char* uri);
    void mainLoadRedirected(const char* uri);
    // A response the view cannot show, or one marked as an attachment, becomes a download
    // when the user started it and is refused otherwise. False: the view shows it.
    bool decideResponse(WebKitPolicyDecision* decision);

    // What the status line says once the main frame's load has ended: the latest download
    // still running, else what became of a download since that load began, else "".
    std::string afterLoad() const;

    // What the window is told: status texts, and a failure with its reason.
    std::function<void(const std::string& text)> status;
    std::function<void(const std::string& reason)> failed;

  private:
    struct Transfer;
    static void onStarted(WebKitWebContext*, WebKitDownload* download, gpointer);
    void adopt(WebKitDownload* download);
    bool decideDestination(Transfer& transfer, const std::string& suggested);
    void finish(Transfer& transfer);
    void fail(Transfer& transfer, const std::string& reason);
    std::string running() const;
    void tell(const std::string& text);
    void report(const std::string& reason);
    void drop(Transfer& transfer);
    bool permitted(const std::string& uri) const;

    GOwned<WebKitWebView> view_;
    std::deque<std::string> permits_; // the latest addresses the user asked for
    bool mainLoadPermitted_ = false;
    std::string told_; // the status text of downloads since the main frame's load began
    std::list<std::unique_ptr<Transfer>> transfers_;
};

} // namespace zendrel
