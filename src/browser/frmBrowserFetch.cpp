// The handlers of the browser window that fetch through its transfer component: picture-free
// browsing and View Source, with the wait that both share.
#include "frmBrowser.h"

#include "Address.h"
#include "Failure.h"
#include "FetchWait.h"
#include "MessageBox.h"
#include "PageCopy.h"
#include "Program.h"
#include "Text.h"
#include "TextDecode.h"
#include "frmSource.h"

#include <optional>

namespace zendrel {

// Picture-free browsing: the page is fetched here, the view's own navigation cancelled, the
// copy written, and the view shown this navigation's copy under the page's own address. Only
// plain requests of web pages are fetched: a form's data and a history step go to the view
// untouched, without pictures; local and internal pages and a server's redirect of a
// navigation already let through pass as they are; so does an answer to be downloaded. Cancel
// on the fetch's box cancels the navigation, and the page shown stays.
// The view keeps the navigation's decision until the fetch has answered
// (wb_BeforeNavigate2_Fetched).
void frmBrowser::wb_BeforeNavigate2(const std::string& URL, Navigation& How, bool&) {
    if (state.blnShowPictures) return;
    if (!isWebAddress(URL) || How.kind == NavigationKind::ServerRedirect) return;
    if (How.kind != NavigationKind::Request) {
        How.withoutPictures = true;
        return;
    }
    // An answer that is a download is the view's to save, by the rules of every download.
    Inet1.shows = [this](const std::string& type) { return wb.canShow(type); };
    navigation_ = wb.keepDecision();
    fetch(URL, How.from,
          [this](InetAnswer answer) { wb_BeforeNavigate2_Fetched(std::move(answer)); });
}

// The interception's steps once its fetch has answered. A download's navigation goes ahead,
// without pictures, and no copy is written; a failed fetch is told in a box, and the view then
// goes on with its navigation, pictures and all; once the copy is due the navigation stays
// cancelled, whatever fails after.
void frmBrowser::wb_BeforeNavigate2_Fetched(InetAnswer answer) {
    Inet1.shows = nullptr;
    NavigationDecision navigation = std::move(navigation_);
    bool cancel = false;
    bool withoutPictures = false;
    try {
        const std::string text = answer.take();
        if (Inet1.answeredDownload()) {
            withoutPictures = true;
        } else {
            cancel = true;
            writePageCopy(program_.copyFolder(), text);
            wb.showCopy(pageMarkup(quotedRecord(text), Inet1.contentType()),
                        Inet1.effectiveAddress());
        }
    } catch (const Failure& failure) {
        // Cancel on the box is the user's refusal of this navigation: it ends as Stop ends one.
        if (failure.number() == failures::Cancelled) {
            cancel = true;
            // The window's downloads are not the navigation's: they go on.
            attempt([&] { wb.StopLoad(); });
            attempt([&] { client_.Cls(); });
        } else {
            msgBox(*this, failure.description());
        }
    }
    if (cancel)
        navigation.ignore();
    else
        navigation.use(withoutPictures);
}

// View Source: the text behind the address box's address, fetched here; a text that is no
// well-formed address is tried once more as a local file (mnuViewSource_Fetched).
void frmBrowser::mnuViewSource_Click() {
    fetch(addressText(), "",
          [this](InetAnswer answer) { mnuViewSource_Fetched(std::move(answer), false); });
}

// View Source's steps once a fetch has answered: its text decoded by what its response
// declared, or, for the first fetch of a malformed address, the second fetch as a file; then
// the source window shows the window's last text.
void frmBrowser::mnuViewSource_Fetched(InetAnswer answer, bool asFile) {
    bool malformed = false;
    try {
        state.strSource = decodeForDisplay(answer.take(), Inet1.contentType());
    } catch (const Failure& failure) {
        malformed = !asFile && failure.number() == failures::MalformedAddress;
    }
    bool again = false;
    if (malformed)
        attempt([&] {
            const std::string file = fileAddress(addressText());
            again = true;
            fetch(file, "",
                  [this](InetAnswer second) { mnuViewSource_Fetched(std::move(second), true); });
        });
    if (again) return;
    attempt([&] { program_.sourceWindow().SendData(state.strSource); });
    // Brought forward also when it is open already, so the new text is seen.
    attempt([&] { program_.sourceWindow().present(); });
}

// One fetch of the window's own, from the handler that asks for it to its answer's steps
// (then). The windows go on drawing meanwhile, but none takes input and no handler of the
// program runs: the views keep their events until the steps are done. A fetch that takes a
// while shows its box, whose Cancel ends it. The fetch sends the cookies the view would send
// for a navigation from the page at from.
void frmBrowser::fetch(const std::string& address, const std::string& from,
                       std::function<void(InetAnswer)> then) {
    Inet1.offline = !state.blnOnline;
    fetchCookies_ = NavigationCookies(from);
    fetchShut_ = EventGate::Shut(program_.eventGate());
    fetchWait_ = std::make_unique<FetchWait>(*this, address, [this] { Inet1.Cancel(); });
    Inet1.OpenURL(address, 0, [this, then = std::move(then)](InetAnswer answer) {
        // The box and the hold on input go; the gate opens once the steps are done.
        fetchWait_.reset();
        const EventGate::Shut shut = std::move(fetchShut_);
        answering_ = true;
        then(std::move(answer));
        answering_ = false;
    });
}

} // namespace zendrel
