// What status tracking reads and changes of the browser window, and the view's status texts
// handed to it.
#include "frmBrowser.h"

#include "Program.h"
#include "SiteLog.h"
#include "StatusText.h"

namespace zendrel {

void frmBrowser::wb_StatusTextChange(const std::string& Text) {
    trackStatusText(Text, *this);
}

void frmBrowser::wb_HoverTextChange(const std::string& Text) {
    trackHoverText(Text, *this);
}

void frmBrowser::wb_NavigateComplete2() {
    trackCommit(*this);
}

void frmBrowser::wb_NavigateAbandoned(AbandonedLoad how) {
    trackAbandonedLoad(how, *this);
}

void frmBrowser::setStatusCaption(const std::string& caption) {
    lblStat.set_text(statusLineText(caption));
}
bool frmBrowser::offlineChecked() {
    return mnuFileOffline.Checked();
}
void frmBrowser::clearSurface() {
    client_.Cls();
}
std::string frmBrowser::addressText() {
    return cmbAd.get_entry()->get_text();
}
void frmBrowser::setAddressText(const std::string& text) {
    writingAddress_ = true;
    cmbAd.get_entry()->set_text(text);
    writingAddress_ = false;
    addressEdited_ = false;
}
bool frmBrowser::addressEdited() {
    return addressEdited_ && cmbAd.get_entry()->is_focus();
}
bool frmBrowser::showPictures() {
    return state.blnShowPictures;
}
bool frmBrowser::logSites() {
    return state.blnLogSites;
}
bool frmBrowser::logDates() {
    return state.blnLogDates;
}
std::string& frmBrowser::lastStatus() {
    return state.strLastStatus;
}
LoadTracking& frmBrowser::loadTracking() {
    return loadTracking_;
}
std::string frmBrowser::dateText() {
    return localDateText();
}
void frmBrowser::appendLogEntry(const std::string& date, const std::string& address) {
    zendrel::appendLogEntry(program_.logFolder(), date, address);
}

} // namespace zendrel
