// A browser window's side of status tracking, for the status tests and the status fuzz target:
// what the window knows, told to a StatusTracker event by event, and each answer applied to it
// as the window applies it.
#pragma once

#include "StatusTracking.h"

#include <string>
#include <vector>

namespace zendrel::test {

struct StatusReplay {
    StatusReplay() = default;
    StatusReplay(const StatusReplay&) = delete; // the tracker's clock reads this one's date
    StatusReplay& operator=(const StatusReplay&) = delete;

    std::string date = "22/12/2026 04:00:00"; // what the clock says
    StatusInputs inputs{.addressText = "typed"};
    StatusTracker tracker{[this] { return date; }};
    std::string caption;
    int clears = 0, rewrites = 0;
    std::vector<LogEntry> entries; // the site log

    StatusUpdate apply(StatusUpdate next) {
        if (next.caption) caption = *next.caption;
        if (next.address) {
            inputs.addressText = *next.address;
            inputs.addressEdited = false;
            ++rewrites;
        }
        if (next.clearSurface) ++clears;
        entries.insert(entries.end(), next.log.begin(), next.log.end());
        if (next.lastStatus) inputs.lastStatus = *next.lastStatus;
        return next;
    }
    StatusUpdate text(const std::string& text) { return apply(tracker.track(text, inputs)); }
    StatusUpdate commit() { return apply(tracker.trackCommit(inputs)); }
    StatusUpdate abandoned(AbandonedLoad how) {
        return apply(tracker.trackAbandonedLoad(how, inputs));
    }
};

} // namespace zendrel::test
