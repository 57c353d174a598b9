// Reading guide: src/status follows the web view's status texts (StatusTracking), keeps the
// site log (SiteLog) and opens it with the desktop's program (ApiDeclarations).
#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// The end of loading: "Done" or the empty text, exactly.
bool isEndOfLoading(std::string_view text);
// A status text that announces a page being opened: it begins with "Opening page".
bool isAnnouncement(std::string_view text);
// The announced page's address: the text less its first 12 and last 3 characters, so that
// it begins with the blank after "Opening page". Fails for texts under 15 characters.
std::string announcedAddress(std::string_view text);

// What status tracking reads and changes of its browser window.
class StatusWindow {
  public:
    virtual void setStatusCaption(const std::string& caption) = 0;
    virtual bool offlineChecked() = 0;
    virtual void clearSurface() = 0;
    virtual std::string addressText() = 0;
    virtual void setAddressText(const std::string& text) = 0;
    virtual bool showPictures() = 0;
    virtual bool logSites() = 0;
    virtual bool logDates() = 0;
    virtual std::string& lastStatus() = 0;
    virtual std::string dateText() = 0;
    virtual void appendLogEntry(const std::string& date, const std::string& address) = 0;

  protected:
    ~StatusWindow() = default;
};

// One status text of the window's web view, handled step by step.
void trackStatusText(const std::string& text, StatusWindow& window);

} // namespace zendrel
