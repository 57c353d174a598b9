// Status-text rules: announcements, the address cut and the repeat test over a sequence of
// texts (one a line, each load committing after it), checked against what the window is
// asked to do; and each line taken as an address, announced as the view announces it, comes
// back whole with its blank.
#include "StatusReplay.h"
#include "StatusText.h"
#include "StatusTracking.h"
#include "Text.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    zendrel::test::StatusReplay window;
    window.inputs.logSites = true;
    std::size_t announcements = 0;
    std::string previous;
    std::size_t begin = 0;
    while (begin <= input.size()) {
        std::size_t end = input.find('\n', begin);
        if (end == std::string::npos) end = input.size();
        const std::string text = input.substr(begin, end - begin);
        begin = end + 1;
        {
            zendrel::test::StatusReplay tracked;
            tracked.inputs.logSites = true;
            tracked.text(zendrel::announcement(text));
            tracked.commit();
            if (tracked.inputs.addressText != " " + text || tracked.entries.size() != 1)
                std::abort();
        }
        const std::size_t before = window.entries.size();
        window.text(text);
        window.commit(); // each text its own load's, so its entry is written
        if (zendrel::isEndOfLoading(text)) {
            if (window.caption != "Ready") std::abort();
            continue;
        }
        if (window.caption != text) std::abort();
        if (zendrel::isAnnouncement(text)) {
            if (zendrel::charLength(text) >= 15 &&
                window.inputs.addressText != zendrel::announcedAddress(text))
                std::abort();
            if (window.inputs.lastStatus != text) std::abort();
            // A new entry exactly when the announcement differs from the one handled before.
            if ((window.entries.size() != before) != (text != previous)) std::abort();
            previous = text;
            ++announcements;
        } else if (window.entries.size() != before) {
            std::abort();
        }
    }
    if (window.entries.size() > announcements) std::abort();
    return 0;
}
