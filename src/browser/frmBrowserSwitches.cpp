// The switches of the browser window's menus (toolbar, Work Offline, picture-free browsing, the
// site log), and its progress bar.
#include "frmBrowser.h"

#include "ApiDeclarations.h"
#include "Failure.h"
#include "Int32.h"
#include "MessageBox.h"
#include "Program.h"
#include "ProgressBar.h"
#include "SiteLog.h"
#include "StatusText.h"

namespace zendrel {

// The old check mark is read once, before anything changes, so the mark and the toolbar's controls
// follow the same answer. Each control is a step of its own: one that fails does not keep the rest
// from changing.
void frmBrowser::mnuViewToolbar_Click() {
    const bool wasShown = mnuViewToolbar.Checked();
    attempt([&] { mnuViewToolbar.setChecked(!wasShown); });
    for (const ControlSlot& slot : controlSlots)
        if (slot.onToolbar) attempt([&] { control(slot.control).set_visible(!wasShown); });
}

// Mark, engine and status caption take the new setting, while blnOnline takes the old one, because
// online is its opposite: going offline, wasOffline is false, so blnOnline becomes false and
// wb_ProgressChange stops drawing.
void frmBrowser::mnuFileOffline_Click() {
    const bool wasOffline = mnuFileOffline.Checked();
    attempt([&] { mnuFileOffline.setChecked(!wasOffline); });
    attempt([&] { wb.setOffline(!wasOffline); });
    attempt([&] { lblStat.set_text(std::string(idleCaption(!wasOffline))); });
    attempt([&] { state.blnOnline = wasOffline; });
}

void frmBrowser::wb_ProgressChange(std::int32_t Progress, std::int32_t) {
    if (!state.blnOnline) return;
    // A value past the full length is dropped, not cut down to it, so the bar keeps its last
    // drawing.
    if (Progress > progressBar::length) return;
    if (Progress <= 0) {
        attempt([&] { client_.Cls(); });
        return;
    }
    // Progress serves directly as the x coordinate of the fill's right edge, so
    // progressBar::length stands for a full bar.
    const auto twips = [](std::int32_t value) { return static_cast<float>(value); };
    const float top = twips(state.intBarTop);
    // A bottom edge past the 32-bit range fails each line's step on its own.
    const auto bottom = [&] { return twips(add32(state.intBarTop, progressBar::height)); };
    attempt([&] {
        client_.Line(progressBar::left, top, twips(Progress), bottom(), progressBar::fill, true);
    });
    // Drawn after the fill, so that the outline lies on top of it.
    attempt([&] {
        client_.Line(progressBar::left, top, twips(progressBar::length), bottom(),
                     progressBar::frame, false);
    });
}

// The mark means browsing without pictures, so it is the reverse of blnShowPictures.
void frmBrowser::mnuToolsPicture_Click() {
    if (mnuToolsPicture.Checked()) {
        attempt([&] { state.blnShowPictures = true; });
        attempt([&] { mnuToolsPicture.setChecked(false); });
    } else {
        attempt([&] { state.blnShowPictures = false; });
        attempt([&] { mnuToolsPicture.setChecked(true); });
    }
}

void frmBrowser::mnuToolLog_Click() {
    // One try holds all the steps, unlike the handlers above: the first failure ends the switch
    // and the user is told.
    try {
        if (mnuToolLog.Checked()) {
            mnuToolLog.setChecked(false);
            state.blnLogSites = false;
            state.blnLogDates = false;
        } else {
            // Any answer but Yes leaves blnLogDates as it stands; switching the log off is what
            // clears it.
            if (msgBox(*this, "Would you like to log date/time values?", "Date/Time?",
                       Buttons::YesNo, Icon::Question) == Answer::Yes)
                state.blnLogDates = true;
            mnuToolLog.setChecked(true);
            state.blnLogSites = true;
        }
    } catch (const Failure& failure) {
        msgBox(*this, "Error occurred: " + failure.description() + ". Can't log.", "Error",
               Buttons::Ok, Icon::Error);
    }
}

void frmBrowser::mnuToolsViewLog_Click() {
    try {
        // The desktop's answer is not looked at: a log not written yet simply does not open.
        ShellExecuteA(gobj(), "open", logPath(program_.logFolder()), "", "/", SW_SHOWNORMAL);
    } catch (const Failure&) {
        msgBox(*this, "Couldn't load log file. Please do it manually by checking log.txt",
               "Can't open log.txt", Buttons::Ok, Icon::Error);
    }
}

} // namespace zendrel
