#pragma once

// The downloads of one web view: what the view cannot show, or what the server marks as an
// attachment, saved whole in the user's download folder; only what the user started. The
// status line follows each download: its progress, then "Saved " + path, "Download failed: "
// + name or "Download stopped: " + name.
#include "GOwned.h"

#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include <sigc++/connection.h>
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
    // download it leads to, through its redirects, may go ahead. A permit is used up by that
    // one navigation, and only the latest one waits: one click is one download, and no frame
    // or later navigation of a page inherits it.
    void permit(const std::string& uri);
    // The navigation to uri was refused or replaced by the program: its permit goes too.
    void withdraw(const std::string& uri);
    // A server redirected a navigation to uri: a permit still waiting for its answer follows.
    void redirected(const std::string& uri);
    // The main frame's load began, and its request went out for this address (the view's
    // own, which may be null): the load takes the waiting permit when that is its own, and
    // drops it otherwise.
    void mainLoadStarted();
    void mainRequestSent(const char* uri);
    void mainLoadEnded();
    // A response the view cannot show, or one marked as an attachment, becomes a download
    // when the user started it and is refused otherwise. False: the view shows it. Either way
    // the answer uses up its navigation's permit.
    bool decideResponse(WebKitPolicyDecision* decision);

    // What the status line says once the main frame's load has ended: the progress of each
    // download still running, else what became of a download since that load began, else "".
    std::string afterLoad() const;
    // Whether a download of the view is running, one that stop() would end.
    bool downloading() const;
    // Cancels every download of the view, its partial files removed; the status line says
    // "Download stopped: " + name.
    void stop();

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
    void progressed();
    void showProgress();
    void tell(const std::string& text);
    void report(const std::string& reason);
    void drop(Transfer& transfer);
    bool takePermit(const std::string& uri);
    bool takeGrant(WebKitDownload* download);

    GOwned<WebKitWebView> view_;
    std::optional<std::string> permit_; // the latest navigation the user started, not yet begun
    bool mainLoadPermitted_ = false;    // the main frame's load now under way is the user's
    // Answers let through as downloads whose transfer has not begun yet: their request's and
    // their response's addresses.
    std::deque<std::pair<std::string, std::string>> granted_;
    std::string told_;             // the status text of downloads since the main frame's load began
    gint64 shownAt_ = 0;           // when the status line last heard of the downloads' progress
    sigc::connection progressDue_; // the showing of bytes that came too soon after the last
    std::list<std::unique_ptr<Transfer>> transfers_;
    // Transfers whose "finished" signal dropped them, released from an idle source after it.
    std::list<std::unique_ptr<Transfer>> finished_;
    sigc::connection releaseDue_;
};

} // namespace zendrel
