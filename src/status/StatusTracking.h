// Reading guide: src/status follows the web view's status texts (StatusTracking), keeps the
// site log (SiteLog) and opens it with the desktop's program (ApiDeclarations).
#pragma once

#include "AbandonedLoad.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zendrel {

// What the browser window knows at the moment one of its view's events arrives.
struct StatusInputs {
    bool offline = false; // File > Work Offline carries its check mark
    bool showPictures = true;
    bool logSites = false;
    bool logDates = false;
    // The user is typing in the address box: it has the focus and the user has changed its
    // text since the program last wrote it.
    bool addressEdited = false;
    std::string addressText;
    // The last handled status text, as the window's state keeps it.
    std::string lastStatus;
};

// One entry of the site log: the date text (empty when the window logs no dates) and the
// address.
struct LogEntry {
    std::string date, address;
    bool operator==(const LogEntry&) const = default;
};

// What the window does after one of its view's events, each step in this order; a step left
// out leaves its part of the window as it was.
struct StatusUpdate {
    std::optional<std::string> caption;    // the status line's caption
    std::optional<std::string> address;    // the address box's text
    bool clearSurface = false;             // erase the drawing surface, and so the progress bar
    std::vector<LogEntry> log;             // appended to the site log, in order
    std::optional<std::string> lastStatus; // the last handled status text from now on
    bool operator==(const StatusUpdate&) const = default;
};

// Follows one browser window's status texts and loads. It keeps what a window's loads leave
// beside the last handled status text: a page is logged once its load commits, so a load that
// ends without showing its page (an answer with no content, a refused download, a stopped load)
// leaves no entry and no address behind.
class StatusTracker {
  public:
    // The date text of an entry that carries one.
    using Clock = std::function<std::string()>;
    explicit StatusTracker(Clock clock);

    // One status text of the window's web view. An announcement's entry is held until its load
    // commits.
    StatusUpdate track(const std::string& text, const StatusInputs& window);
    // The address of a hovered link: shown in the status line, and nothing more.
    static StatusUpdate trackHover(const std::string& text);
    // The main frame's load has committed: its held entries go to the log, in order, and the
    // address it put into the box is the shown page's.
    StatusUpdate trackCommit(const StatusInputs& window);
    // The main frame's load ended without committing. A load the window asked for (an address
    // typed or chosen, history, reload) is logged as announced and leaves its address in the
    // box. Of a load a page started, the held entries are dropped and the repeat test is as it
    // was for the page shown; the box goes back to the shown page's address, unless a page
    // telling of the load's failure now stands at its address.
    StatusUpdate trackAbandonedLoad(AbandonedLoad how, const StatusInputs& window);

  private:
    Clock clock_;
    std::vector<LogEntry> held_;                  // the load under way's entries, in order
    std::optional<std::string> announcedAddress_; // what the load under way put into the box
    std::optional<std::string> shownAddress_;     // the box's text for the page shown
    std::string shownStatus_; // the last handled status text when the page shown committed
};

} // namespace zendrel
