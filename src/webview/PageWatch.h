#pragma once

namespace zendrel {

// What the watch asks of its owner on a tick.
enum class WatchStep {
    keepWaiting,  // the check-in out now still has time
    sendCheckIn,  // ask the page's process a trivial question; call checkedIn() on its answer
    stopWatching, // the request has been answered: stop ticking
    endProcess,   // the page has not answered: end its process and make the request again
};

// The rules of the watch on a page too busy to answer a request of ours (Stop, an address,
// history), without a clock or an engine: the owner feeds it the view's events and a tick a
// second, and does what each tick says. A page answers by deciding on the navigation and
// starting or committing its load (Stop only by ending it); a page that misses five ticks in a row
// with a check-in unanswered is ended. A slow server alone never is: the process answers check-ins
// while it waits for the network.
class PageWatch {
  public:
    static constexpr int answerSeconds = 5;

    // A request of ours was made; repeatable when it should be made again should the page's
    // process have to be ended first (Stop is not: ending the process fulfils it).
    void requestMade(bool repeatable);
    // The engine asked for a navigation decision.
    void decisionArrived();
    // The main frame started a load.
    void loadStarted();
    void committed();
    // The main frame's load ended (finished, failed or stopped).
    void loadEnded();
    void processEnded();
    // The check-in out now has been answered.
    void checkedIn();
    // A second has passed; viewLoading is whether the view still loads.
    WatchStep tick(bool viewLoading);

    bool watching() const { return watching_; }
    bool repeatable() const { return repeatable_; }
    bool checkInOut() const { return checkInOut_; }
    bool awaitingDecision() const { return awaitingDecision_; }
    bool requestLoading() const { return requestLoading_; }
    int secondsUnheard() const { return secondsUnheard_; }

  private:
    void answered();

    bool watching_ = false;
    bool repeatable_ = false;       // the request waiting can be made again
    bool awaitingDecision_ = false; // no navigation decision has come since the request
    bool requestLoading_ = false;   // the load the request decided on has started
    bool checkInOut_ = false;
    int secondsUnheard_ = 0; // ticks since the check-in out now was sent
};

} // namespace zendrel
