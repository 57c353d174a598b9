#pragma once

#include "GOwned.h"
#include "PageWatch.h"

#include <functional>

#include <sigc++/connection.h>

typedef struct _GCancellable GCancellable;

namespace zendrel {

// The watch on a page too busy to answer (a gigabyte of text being laid out keeps its process
// from hearing Stop or the next address). While a request of ours waits, the page's process is
// checked in with once a second; a check-in left unanswered for five seconds of the main loop
// ends the process, as the user would, and the request is made again on a fresh one. Counting
// seconds as ticks keeps a main loop held up by our own work (a fetch) from counting against
// the page. The rules are PageWatch's; this owns the clock, the check-in and the request.
class PageWatchdog {
  public:
    // probe sends a check-in that calls checkedIn() when answered, unless the cancellable is
    // cancelled first; endProcess ends the page's process; loading tells whether the view loads.
    PageWatchdog(std::function<void(GCancellable*)> probe, std::function<void()> endProcess,
                 std::function<bool()> loading);
    ~PageWatchdog();
    PageWatchdog(const PageWatchdog&) = delete;
    PageWatchdog& operator=(const PageWatchdog&) = delete;

    // A request of ours has just been made; again makes it once more, empty for Stop.
    void requestMade(std::function<void()> again);
    void decisionArrived();
    void loadStarted();
    void committed();
    void loadEnded();
    void processEnded();
    void checkedIn();

  private:
    bool tick();
    void settle();

    PageWatch watch_;
    std::function<void()> again_;
    sigc::connection ticks_;
    GOwned<GCancellable> checkIn_;
    std::function<void(GCancellable*)> probe_;
    std::function<void()> endProcess_;
    std::function<bool()> loading_;
};

} // namespace zendrel
