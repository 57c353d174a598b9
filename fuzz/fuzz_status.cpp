// Status-text rules: announcements, the address cut and the repeat test over a sequence of
// texts (one a line), against a window that checks what it is asked to do; and each line
// taken as an address, announced as the view announces it, comes back whole with its blank.
#include "StatusTracking.h"
#include "Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

struct Window : zendrel::StatusWindow {
    std::string caption, address, last;
    bool logging = true, dates = false, pictures = true;
    std::size_t entries = 0;
    void setStatusCaption(const std::string& c) override { caption = c; }
    bool offlineChecked() override { return false; }
    void clearSurface() override {}
    std::string addressText() override { return address; }
    void setAddressText(const std::string& t) override { address = t; }
    bool showPictures() override { return pictures; }
    bool logSites() override { return logging; }
    bool logDates() override { return dates; }
    std::string& lastStatus() override { return last; }
    std::string dateText() override { return "date"; }
    void appendLogEntry(const std::string&, const std::string&) override { ++entries; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    Window window;
    std::size_t announcements = 0;
    std::string previous;
    std::size_t begin = 0;
    while (begin <= input.size()) {
        std::size_t end = input.find('\n', begin);
        if (end == std::string::npos) end = input.size();
        const std::string text = input.substr(begin, end - begin);
        begin = end + 1;
        {
            Window tracked;
            zendrel::trackStatusText(zendrel::announcement(text), tracked);
            if (tracked.address != " " + text || tracked.entries != 1) std::abort();
        }
        const std::size_t before = window.entries;
        zendrel::trackStatusText(text, window);
        if (zendrel::isEndOfLoading(text)) {
            if (window.caption != "Ready") std::abort();
            continue;
        }
        if (window.caption != text) std::abort();
        if (zendrel::isAnnouncement(text)) {
            if (zendrel::charLength(text) >= 15 &&
                window.address != zendrel::announcedAddress(text))
                std::abort();
            if (window.last != text) std::abort();
            // A new entry exactly when the announcement differs from the one handled before.
            if ((window.entries != before) != (text != previous)) std::abort();
            previous = text;
            ++announcements;
        } else if (window.entries != before) {
            std::abort();
        }
    }
    if (window.entries > announcements) std::abort();
    return 0;
}
