#pragma once

#include <cstdint>
#include <string>

namespace zendrel {

class frmBrowser;

// The state of one browser window, created with it and gone with it.
struct BrowserWindowState {
    frmBrowser* frmNewWindow = nullptr; // the window this one opened last; not owned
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
