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
void frmBrowser::wb_BeforeNavigate2(const std::string& URL, Navigation& How, bool& Cancel) {
    if (state.blnShowPictures) return;
    if (!isWebAddress(URL) || How.kind == NavigationKind::ServerRedirect) return;
    if (How.kind != NavigationKind::Request) {
        How.withoutPictures = true;
        return;
    }
    try {
        // An answer that is a download is the view's to save, by the rules of every download:
        // its own navigation goes ahead, without pictures, and no copy is written.
        const struct ShownTypes {
            Inet& inet;
            ~ShownTypes() { inet.shows = nullptr; }
        } apart{Inet1};
        Inet1.shows = [this](const std::string& type) { return wb.canShow(type); };
        const std::string text = fetch(URL, How.from);
        if (Inet1.answeredDownload()) {
            How.withoutPictures = true;
            return;
        }
        Cancel = true;
        writePageCopy(program_.copyFolder(), text);
        wb.showCopy(pageMarkup(quotedRecord(text), Inet1.contentType()), Inet1.effectiveAddress());
    } catch (const Failure& failure) {
        // Cancel on the box is the user's refusal of this navigation: it ends as Stop ends one.
        if (failure.number() == failures::Cancelled) {
            Cancel = true;
            // The window's downloads are not the navigation's: they go on.
            attempt([&] { wb.StopLoad(); });
            attempt([&] { client_.Cls(); });
            return;
        }
        msgBox(*this, failure.description());
    }
}

// View Source: the text behind the address box's address, fetched here; a text that is no
// well-formed address is tried once more as a local file.
void frmBrowser::mnuViewSource_Click() {
    bool malformed = false;
    try {
        state.strSource = fetchSource(addressText());
    } catch (const Failure& failure) {
        malformed = failure.number() == failures::MalformedAddress;
    }
    if (malformed) attempt([&] { state.strSource = fetchSource(fileAddress(addressText())); });
    attempt([&] { program_.sourceWindow().SendData(state.strSource); });
    // Brought forward also when it is open already, so the new text is seen.
    attempt([&] { program_.sourceWindow().present(); });
}

// The text behind an address, decoded by what its response declared.
std::string frmBrowser::fetchSource(const std::string& address) {
    const std::string bytes = fetch(address);
    return decodeForDisplay(bytes, Inet1.contentType());
}

// One fetch of the window's own, waited for in the handler that asks for it. The windows go on
// drawing meanwhile, but no handler of the program starts until this one is done; a fetch
// that takes a while shows its box, whose Cancel ends it.
// The fetch sends the cookies the view would send for a navigation from the page at from.
std::string frmBrowser::fetch(const std::string& address, const std::string& from) {
    Inet1.offline = !state.blnOnline;
    fetchCookies_ = NavigationCookies(from);
    const WebBrowser::Hold hold;
    const FetchWait wait(*this, address, [this] { Inet1.Cancel(); });
    std::optional<InetAnswer> answer;
    Inet1.OpenURL(address, 0, [&answer](InetAnswer fetched) { answer = std::move(fetched); });
    while (!answer)
        g_main_context_iteration(nullptr, TRUE);
    return answer->take();
}

} // namespace zendrel
