#include "StatusTracking.h"

#include "Failure.h"
#include "Text.h"

namespace zendrel {

bool isEndOfLoading(std::string_view text) {
    return text.empty() || text == "Done";
}

bool isAnnouncement(std::string_view text) {
    return left(text, 12) == "Opening page";
}

std::string announcedAddress(std::string_view text) {
    return mid(text, 13, static_cast<long>(charLength(text)) - 15);
}

void trackStatusText(const std::string& text, StatusWindow& window) {
    if (isEndOfLoading(text)) {
        attempt([&] {
            window.setStatusCaption(window.offlineChecked() ? "Working Offline" : "Ready");
        });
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

} // namespace zendrel
