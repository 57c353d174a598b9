// Reading guide: src/status follows the web view's status texts (StatusTracking), keeps the
// site log (SiteLog) and opens it with the desktop's program (ApiDeclarations).
#pragma once

#include "StatusText.h"

#include <string>

namespace zendrel {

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
// The address of a hovered link: shown in the status line, and nothing more.
void trackHoverText(const std::string& text, StatusWindow& window);

} // namespace zendrel
