#include "StatusTracking.h"

#include "Failure.h"

namespace zendrel {

void trackStatusText(const std::string& text, StatusWindow& window) {
    if (isEndOfLoading(text)) {
        attempt(
            [&] { window.setStatusCaption(std::string(idleCaption(window.offlineChecked()))); });
        attempt([&] { window.clearSurface(); });
        return;
    }
    attempt([&] { window.setStatusCaption(text); });
    if (!window.showPictures()) return;
    if (!isAnnouncement(text)) return;
    LoadTracking& load = window.loadTracking();
    std::optional<std::string> address;
    attempt([&] { address = announcedAddress(text); });
    // What the user is typing stays: the next Enter opens it.
    if (address) {
        load.announcedAddress = address;
        if (!window.addressEdited()) attempt([&] { window.setAddressText(*address); });
    }
    if (text == window.lastStatus()) return;
    if (window.logSites()) {
        attempt([&] {
            const std::string date = window.logDates() ? window.dateText() : std::string();
            load.held.push_back({date, address ? *address : window.addressText()});
        });
    }
    window.lastStatus() = text;
}

void trackHoverText(const std::string& text, StatusWindow& window) {
    attempt([&] { window.setStatusCaption(text); });
}

void trackCommit(StatusWindow& window) {
    LoadTracking& load = window.loadTracking();
    for (const LoadTracking::Entry& entry : load.held)
        if (window.logSites()) attempt([&] { window.appendLogEntry(entry.date, entry.address); });
    load.held.clear();
    if (load.announcedAddress)
        load.shownAddress = load.announcedAddress;
    else if (!window.addressEdited())
        attempt([&] { load.shownAddress = window.addressText(); });
    load.announcedAddress.reset();
    load.shownStatus = window.lastStatus();
}

void trackAbandonedLoad(AbandonedLoad how, StatusWindow& window) {
    LoadTracking& load = window.loadTracking();
    if (how == AbandonedLoad::windowsOwn) {
        for (const LoadTracking::Entry& entry : load.held)
            if (window.logSites())
                attempt([&] { window.appendLogEntry(entry.date, entry.address); });
        load.held.clear();
        load.announcedAddress.reset();
        load.shownStatus = window.lastStatus();
        return;
    }
    load.held.clear();
    window.lastStatus() = load.shownStatus;
    const bool moved = load.announcedAddress.has_value();
    load.announcedAddress.reset();
    if (how == AbandonedLoad::pagesFailureShown || !moved || !load.shownAddress ||
        !window.showPictures() || window.addressEdited())
        return;
    attempt([&] { window.setAddressText(*load.shownAddress); });
}

} // namespace zendrel
