// Reading guide: src/status follows the web view's status texts (StatusTracking), keeps the
// site log (SiteLog) and opens it with the desktop's program (ApiDeclarations).
#pragma once

#include "AbandonedLoad.h"
#include "StatusText.h"

#include <optional>
#include <string>
#include <vector>

namespace zendrel {

// What address tracking keeps of a window's loads beside the last handled status text. A page
// is logged once its load commits: a load that ends without showing its page (an answer with no
// content, a refused download, a stopped load) leaves no entry and no address behind.
struct LoadTracking {
    struct Entry {
        std::string date, address;
    };
    std::vector<Entry> held;                     // the load under way's entries, in order
    std::optional<std::string> announcedAddress; // what the load under way put into the box
    std::optional<std::string> shownAddress;     // the box's text for the page shown
    std::string shownStatus; // the last handled status text when the page shown committed
};

// What status tracking reads and changes of its browser window.
class StatusWindow {
  public:
    virtual void setStatusCaption(const std::string& caption) = 0;
    virtual bool offlineChecked() = 0;
    virtual void clearSurface() = 0;
    virtual std::string addressText() = 0;
    virtual void setAddressText(const std::string& text) = 0;
    // The user is typing in the address box: it has the focus and the user has changed its
    // text since the program last wrote it.
    virtual bool addressEdited() = 0;
    virtual bool showPictures() = 0;
    virtual bool logSites() = 0;
    virtual bool logDates() = 0;
    virtual std::string& lastStatus() = 0;
    virtual LoadTracking& loadTracking() = 0;
    virtual std::string dateText() = 0;
    virtual void appendLogEntry(const std::string& date, const std::string& address) = 0;

  protected:
    ~StatusWindow() = default;
};

// One status text of the window's web view, handled step by step. An announcement's entry is
// held until its load commits.
void trackStatusText(const std::string& text, StatusWindow& window);
// The address of a hovered link: shown in the status line, and nothing more.
void trackHoverText(const std::string& text, StatusWindow& window);
// The main frame's load has committed: its held entries go to the log, in order, and the
// address it put into the box is the shown page's.
void trackCommit(StatusWindow& window);
// The main frame's load ended without committing. A load the window asked for (an address typed
// or chosen, history, reload) is logged as announced and leaves its address in the box. Of a
// load a page started, the held entries are dropped and the repeat test is as it was for the
// page shown; the box goes back to the shown page's address, unless a page telling of the
// load's failure now stands at its address.
void trackAbandonedLoad(AbandonedLoad how, StatusWindow& window);

} // namespace zendrel
