/*
 * Turns one window's status texts and load endings into updates for the window to carry out. While
 * a load is under way, track gathers its log entries and announced address; trackCommit or
 * trackAbandonedLoad then hands on or drops them and clears both, so that nothing passes to the
 * next load.
 */
#include "StatusTracking.h"

#include "Failure.h"
#include "StatusText.h"

#include <utility>

namespace zendrel {

StatusTracker::StatusTracker(Clock clock) : clock_(std::move(clock)) {
}

StatusUpdate StatusTracker::track(const std::string& text, const StatusInputs& window) {
    StatusUpdate next;
    if (isEndOfLoading(text)) {
        next.caption = std::string(idleCaption(window.offline));
        next.clearSurface = true;
        return next;
    }
    next.caption = text;
    if (!window.showPictures) return next;
    if (!isAnnouncement(text)) return next;
    std::optional<std::string> address;
    attempt([&] { address = announcedAddress(text); });
    // What the user is typing stays: the next Enter opens it.
    if (address) {
        announcedAddress_ = address;
        if (!window.addressEdited) next.address = address;
    }
    // Tested after the address is set: a repeated announcement still fills the box but adds no
    // second entry.
    if (text == window.lastStatus) return next;
    if (window.logSites) {
        attempt([&] {
            const std::string date = window.logDates ? clock_() : std::string();
            held_.push_back({date, address ? *address : window.addressText});
        });
    }
    next.lastStatus = text;
    return next;
}

StatusUpdate StatusTracker::trackHover(const std::string& text) {
    StatusUpdate next;
    next.caption = text;
    return next;
}

StatusUpdate StatusTracker::trackCommit(const StatusInputs& window) {
    StatusUpdate next;
    if (window.logSites) next.log = std::move(held_);
    // Also drops the entries when logging was turned off after they were held.
    held_.clear();
    if (announcedAddress_)
        shownAddress_ = announcedAddress_;
    else if (!window.addressEdited)
        shownAddress_ = window.addressText;
    announcedAddress_.reset();
    shownStatus_ = window.lastStatus;
    return next;
}

StatusUpdate StatusTracker::trackAbandonedLoad(AbandonedLoad how, const StatusInputs& window) {
    StatusUpdate next;
    if (how == AbandonedLoad::windowsOwn) {
        if (window.logSites) next.log = std::move(held_);
        held_.clear();
        announcedAddress_.reset();
        shownStatus_ = window.lastStatus;
        return next;
    }
    held_.clear();
    // If the shown page committed at status A and the abandoned load announced B, the last status
    // returns to A, so announcing B again is logged again.
    next.lastStatus = shownStatus_;
    // Must be read before the reset below, which would make it false every time.
    const bool moved = announcedAddress_.has_value();
    announcedAddress_.reset();
    if (how == AbandonedLoad::pagesFailureShown || !moved || !shownAddress_ ||
        !window.showPictures || window.addressEdited)
        return next;
    next.address = shownAddress_;
    return next;
}

} // namespace zendrel
