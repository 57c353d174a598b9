// The watch on a page too busy to answer: event sequences as the view sees them, with what
// each tick asks for and whether the watch still runs at the end.
#include "PageWatch.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

// Each event becomes one call on PageWatch in the test's switch. Only the two ticks return a step,
// so the other events add nothing to the list compared at the end.
enum class Event {
    request,  // an address, history or Refresh: made again should the process be ended
    stop,     // Stop: ending the process fulfils it
    decision, // the engine asks for a navigation decision
    started,
    committed,
    ended,
    processEnded,
    answer,   // the check-in out now is answered
    tickBusy, // a second passes while the view loads
    tickIdle, // a second passes while the view does not load
};

using Steps = std::vector<WatchStep>;
// Short names keep a row's expected steps readable beside its events.
constexpr auto send = WatchStep::sendCheckIn;
constexpr auto keep = WatchStep::keepWaiting;
constexpr auto stop = WatchStep::stopWatching;
constexpr auto end = WatchStep::endProcess;

// What holds whatever the events: a watch at rest keeps nothing of the last request, and a
// check-in is never left unheard for the full five seconds.
void checkInvariant(const PageWatch& watch) {
    // This must hold right after the event that ends the watch as well, including the tick that
    // asks for the process to be ended, so the watch has to clear its state in that same call.
    if (!watch.watching()) {
        EXPECT_FALSE(watch.repeatable());
        EXPECT_FALSE(watch.checkInOut());
        EXPECT_FALSE(watch.awaitingDecision());
        EXPECT_FALSE(watch.requestLoading());
        EXPECT_EQ(watch.secondsUnheard(), 0);
    }
    // A decision is owed only to a request that can be made again; Stop waits for none.
    EXPECT_TRUE(!watch.awaitingDecision() || watch.repeatable());
    EXPECT_GE(watch.secondsUnheard(), 0);
    // The count must stay below the limit even after the tick that reaches it, since that tick
    // ends the watch and resets the count to zero.
    EXPECT_LT(watch.secondsUnheard(), PageWatch::answerSeconds);
}

TEST(PageWatch, EventSequences) {
    using E = Event;
    // A busy tick with no check-in out sends one, and unanswered ticks then count up: the first
    // sends, the next four wait and the sixth ends the process, five seconds after sending. A new
    // request does not restart that count, but an answer does. A commit or a load's end answers a
    // request only after its decision has arrived, so the old page's events cannot. Stop is
    // different: a commit leaves it waiting, while the load's end or an idle tick settles it.
    struct Row {
        const char* name;
        std::vector<Event> events;
        Steps ticks;
        bool watchingAtEnd;
    } rows[] = {
        {"a slow server is waited for while its page answers check-ins",
         {E::request, E::decision, E::started, E::tickBusy, E::answer, E::tickBusy, E::answer,
          E::tickBusy, E::committed},
         {send, send, send},
         false},
        {"a page hanging before its decision is ended",
         {E::request, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy},
         {send, keep, keep, keep, keep, end},
         false},
        {"a page hanging after its decision is ended",
         {E::request, E::decision, E::started, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy,
          E::tickBusy, E::tickBusy},
         {send, keep, keep, keep, keep, end},
         false},
        {"Stop on a busy page ends it",
         {E::stop, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy},
         {send, keep, keep, keep, keep, end},
         false},
        {"a page that commits after Stop and stays busy is ended",
         {E::stop, E::started, E::committed, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy,
          E::tickBusy, E::tickBusy},
         {send, keep, keep, keep, keep, end},
         false},
        {"Stop before the load is heard of watches the load that follows",
         {E::stop, E::tickBusy, E::answer, E::started, E::committed, E::tickBusy, E::ended},
         {send, send},
         false},
        {"Stop on a view that does not load ends the watch at once",
         {E::stop, E::tickIdle},
         {stop},
         false},
        {"a jump within the page is answered once decided",
         {E::request, E::decision, E::tickIdle},
         {stop},
         false},
        {"an idle view still owes its decision", {E::request, E::tickIdle}, {send}, true},
        {"Stop is answered by the load's end", {E::stop, E::ended}, {}, false},
        {"the old page's end does not answer a new request", {E::request, E::ended}, {}, true},
        {"a load started before the decision is not the request's",
         {E::request, E::started, E::ended},
         {},
         true},
        {"the requested load's end answers it",
         {E::request, E::ended, E::decision, E::started, E::ended},
         {},
         false},
        {"the process ending answers", {E::request, E::tickBusy, E::processEnded}, {send}, false},
        {"a check-in out keeps its count across a new request",
         {E::request, E::tickBusy, E::tickBusy, E::tickBusy, E::request, E::tickBusy, E::tickBusy,
          E::tickBusy},
         {send, keep, keep, keep, keep, end},
         false},
        {"an answered check-in starts a fresh count",
         {E::request, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::tickBusy, E::answer,
          E::tickBusy, E::tickBusy},
         {send, keep, keep, keep, keep, send, keep},
         true},
        {"events while nothing waits start nothing",
         {E::started, E::decision, E::ended, E::committed, E::answer, E::processEnded},
         {},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh watch for each row, so no check-in or count carries over from the row before.
        PageWatch watch;
        Steps ticks;
        for (std::size_t i = 0; i < row.events.size(); ++i) {
            // Counts from zero, so "after event 0" in a failure message means the row's first
            // event.
            SCOPED_TRACE("after event " + std::to_string(i));
            switch (row.events[i]) {
            case E::request:
                // The argument says whether the request is to be made again once the process has
                // been ended; for Stop it is false, as the ending itself is what was asked for.
                watch.requestMade(true);
                break;
            case E::stop:
                watch.requestMade(false);
                break;
            case E::decision:
                watch.decisionArrived();
                break;
            case E::started:
                watch.loadStarted();
                break;
            case E::committed:
                watch.committed();
                break;
            case E::ended:
                watch.loadEnded();
                break;
            case E::processEnded:
                watch.processEnded();
                break;
            case E::answer:
                watch.checkedIn();
                break;
            case E::tickBusy:
                // The argument tells the watch whether the view is loading. An idle view settles a
                // Stop or a decided request, but one still owed its decision gets a check-in.
                ticks.push_back(watch.tick(true));
                break;
            case E::tickIdle:
                ticks.push_back(watch.tick(false));
                break;
            }
            // Checked after each event and not just at the end, so a broken state that a later
            // event would repair is still caught.
            checkInvariant(watch);
        }
        // The whole list is compared, so a step that is missing, extra or out of order fails the
        // row.
        EXPECT_EQ(ticks, row.ticks);
        // Tells apart rows with the same steps: a request followed by the old page's end is still
        // watched, while a Stop followed by it is not, and neither has a tick.
        EXPECT_EQ(watch.watching(), row.watchingAtEnd);
    }
}

} // namespace
} // namespace zendrel
