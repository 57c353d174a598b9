#include "PageWatch.h"

namespace zendrel {

// A check-in already out keeps its count: a page that ignores one request ignores the next.
void PageWatch::requestMade(bool repeatable) {
    watching_ = true;
    repeatable_ = repeatable;
    awaitingDecision_ = repeatable;
    requestLoading_ = false;
}

void PageWatch::decisionArrived() {
    awaitingDecision_ = false;
}

void PageWatch::loadStarted() {
    // Once our request is decided, the load that starts next is the one it asked for.
    if (watching_ && !awaitingDecision_) requestLoading_ = true;
}

void PageWatch::committed() {
    // A page may commit before it hears Stop, and then be too busy to hear it: only the
    // load's end answers Stop.
    if (repeatable_) answered();
}

void PageWatch::loadEnded() {
    // The page stopped on the way to a new request has not answered that request: its process
    // may still be too busy to carry it out.
    if (!repeatable_ || requestLoading_) answered();
}

void PageWatch::processEnded() {
    answered();
}

void PageWatch::checkedIn() {
    checkInOut_ = false;
}

WatchStep PageWatch::tick(bool viewLoading) {
    // Decided and no longer loading: a jump within the page, or a navigation we cancelled.
    if (!watching_ || (!awaitingDecision_ && !viewLoading)) {
        answered();
        return WatchStep::stopWatching;
    }
    if (!checkInOut_) {
        checkInOut_ = true;
        secondsUnheard_ = 0;
        return WatchStep::sendCheckIn;
    }
    if (++secondsUnheard_ < answerSeconds) return WatchStep::keepWaiting;
    answered();
    return WatchStep::endProcess;
}

void PageWatch::answered() {
    *this = PageWatch();
}

} // namespace zendrel
