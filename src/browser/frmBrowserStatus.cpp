// The view's status texts and loads as status tracking follows them, and what the window does
// with each answer.
#include "frmBrowser.h"

#include "Failure.h"
#include "Program.h"
#include "SiteLog.h"
#include "StatusText.h"

namespace zendrel {

void frmBrowser::wb_StatusTextChange(const std::string& Text) {
    applyStatus(statusTracker_.track(Text, statusInputs()));
}

void frmBrowser::wb_HoverTextChange(const std::string& Text) {
    applyStatus(StatusTracker::trackHover(Text));
}

void frmBrowser::wb_NavigateComplete2() {
    applyStatus(statusTracker_.trackCommit(statusInputs()));
}

void frmBrowser::wb_NavigateAbandoned(AbandonedLoad how) {
    applyStatus(statusTracker_.trackAbandonedLoad(how, statusInputs()));
}

StatusInputs frmBrowser::statusInputs() {
    return {.offline = mnuFileOffline.Checked(),
            .showPictures = state.blnShowPictures,
            .logSites = state.blnLogSites,
            .logDates = state.blnLogDates,
            .addressEdited = addressEdited(),
            .addressText = addressText(),
            .lastStatus = state.strLastStatus};
}

// The steps of each handler above, in this order; a step the answer leaves out is not taken.
void frmBrowser::applyStatus(const StatusUpdate& next) {
    if (next.caption) attempt([&] { lblStat.set_text(statusLineText(*next.caption)); });
    if (next.address) attempt([&] { setAddressText(*next.address); });
    if (next.clearSurface) attempt([&] { client_.Cls(); });
    for (const LogEntry& entry : next.log)
        attempt([&] { appendLogEntry(program_.logFolder(), entry.date, entry.address); });
    if (next.lastStatus) state.strLastStatus = *next.lastStatus;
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

} // namespace zendrel
