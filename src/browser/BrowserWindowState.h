#pragma once

#include <cstdint>
#include <string>

#include "TrackedPtr.h"

namespace zendrel {

class frmBrowser;

// The state of one browser window, created with it and gone with it.
struct BrowserWindowState {
    // The window this one opened last, not owned: null once that window has closed.
    TrackedPtr<frmBrowser> frmNewWindow;
    std::string strSource;
    std::string strMailSite;
    std::string strGamesSite;
    std::string strCollegeSite;
    std::int32_t intBarTop = 0;
    bool blnOnline = false;
    bool blnLogSites = false;
    bool blnLogDates = false;
    std::string strLastStatus;
    bool blnShowPictures = false;
};

} // namespace zendrel
