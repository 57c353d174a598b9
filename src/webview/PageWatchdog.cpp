/*
 * Runs a PageWatch on the main loop. View events and one-second ticks go into watch_, and a tick's
 * step becomes a check-in or the process's end. Once watch_ stops watching, settle() drops timer,
 * request and check-in together.
 */
#include "PageWatchdog.h"

#include <utility>

#include <gio/gio.h>
#include <glibmm/main.h>

namespace zendrel {

PageWatchdog::PageWatchdog(std::function<void(GCancellable*)> probe,
                           std::function<void()> endProcess, std::function<bool()> loading)
    : probe_(std::move(probe)), endProcess_(std::move(endProcess)), loading_(std::move(loading)) {
}

PageWatchdog::~PageWatchdog() {
    settle();
}

void PageWatchdog::requestMade(std::function<void()> again) {
    again_ = std::move(again);
    // Tests again_, as the parameter has been moved from; an empty one makes the request
    // unrepeatable.
    watch_.requestMade(static_cast<bool>(again_));
    if (!ticks_.connected())
        ticks_ = Glib::signal_timeout().connect(sigc::mem_fun(*this, &PageWatchdog::tick), 1000);
}

void PageWatchdog::decisionArrived() {
    watch_.decisionArrived();
}

void PageWatchdog::loadStarted() {
    watch_.loadStarted();
}

void PageWatchdog::committed() {
    watch_.committed();
    if (!watch_.watching()) settle();
}

void PageWatchdog::loadEnded() {
    watch_.loadEnded();
    if (!watch_.watching()) settle();
}

void PageWatchdog::processEnded() {
    watch_.processEnded();
    settle();
}

void PageWatchdog::checkedIn() {
    watch_.checkedIn();
    checkIn_.reset();
}

bool PageWatchdog::tick() {
    switch (watch_.tick(loading_())) {
    // A check-in sent at tick 1 waits through ticks 2 to 5; tick 6 is the fifth unheard and ends
    // the process.
    case WatchStep::keepWaiting:
        return true;
    case WatchStep::sendCheckIn:
        checkIn_.reset(g_cancellable_new());
        probe_(checkIn_.get());
        return true;
    case WatchStep::stopWatching:
        settle();
        return false;
    case WatchStep::endProcess: {
        // Taken before settle() clears it. settle() must also precede again(): a requestMade()
        // from there starts a new timer only if ticks_ is disconnected.
        const std::function<void()> again = std::move(again_);
        settle();
        endProcess_();
        if (again) again();
        return false;
    }
    }
    return false;
}

// A check-in cancelled here may still come back, after its view is gone; it is dropped then.
void PageWatchdog::settle() {
    ticks_.disconnect();
    again_ = nullptr;
    if (checkIn_) g_cancellable_cancel(checkIn_.get());
    checkIn_.reset();
}

} // namespace zendrel
