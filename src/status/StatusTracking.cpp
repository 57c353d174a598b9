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
    attempt([&] { window.setAddressText(announcedAddress(text)); });
    if (text == window.lastStatus()) return;
    if (window.logSites()) {
        attempt([&] {
            const std::string date = window.logDates() ? window.dateText() : std::string();
            window.appendLogEntry(date, window.addressText());
        });
    }
    window.lastStatus() = text;
}

void trackHoverText(const std::string& text, StatusWindow& window) {
    attempt([&] { window.setStatusCaption(text); });
}

} // namespace zendrel
