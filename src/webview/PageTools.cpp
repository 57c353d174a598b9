#include "PageTools.h"

#include "GOwned.h"

#include <gtkmm/window.h>
#include <webkit2/webkit2.h>

namespace zendrel {

bool isLoading(WebBrowser& wb) {
    return webkit_web_view_is_loading(wb.engineView());
}

double zoomLevel(WebBrowser& wb) {
    return webkit_web_view_get_zoom_level(wb.engineView());
}

void setZoomLevel(WebBrowser& wb, double level) {
    webkit_web_view_set_zoom_level(wb.engineView(), level);
}

PrintAnswer printPage(WebBrowser& wb, Gtk::Window& owner) {
    GOwned<WebKitPrintOperation> operation(webkit_print_operation_new(wb.engineView()));
    const WebKitPrintOperationResponse answer =
        webkit_print_operation_run_dialog(operation.get(), owner.gobj());
    if (answer != WEBKIT_PRINT_OPERATION_RESPONSE_PRINT) return PrintAnswer::Cancel;
    // Printing goes on in the page's process; the operation lets itself go once it is done.
    g_signal_connect(operation.release(), "finished",
                     G_CALLBACK(+[](GObject* done, gpointer) { g_object_unref(done); }), nullptr);
    return PrintAnswer::Print;
}

PageSearch::PageSearch(WebBrowser& wb)
    : view_(wb.engineView()), controller_(webkit_web_view_get_find_controller(view_)) {
    handlers_.push_back(g_signal_connect(controller_, "found-text", G_CALLBACK(onFound), this));
    handlers_.push_back(g_signal_connect(
        controller_, "failed-to-find-text",
        G_CALLBACK(+[](WebKitFindController* c, gpointer self) { onFound(c, 0, self); }), this));
    handlers_.push_back(
        g_signal_connect(controller_, "counted-matches", G_CALLBACK(onCounted), this));
    loadHandler_ = g_signal_connect(view_, "load-changed", G_CALLBACK(onLoadChanged), this);
}

// A view destroyed with its window has dropped its handlers already; the window's view
// outlives its search, so the view itself is still there to ask.
PageSearch::~PageSearch() {
    for (unsigned long id : handlers_)
        if (g_signal_handler_is_connected(controller_, id))
            g_signal_handler_disconnect(controller_, id);
    if (g_signal_handler_is_connected(view_, loadHandler_))
        g_signal_handler_disconnect(view_, loadHandler_);
}

void PageSearch::find(const std::string& text, bool matchCase) {
    text_ = text;
    matchCase_ = matchCase;
    searching_ = true;
    search(false);
}

// The engine counts the matches as it highlights them; counting them apart would take the
// highlights away again.
void PageSearch::search(bool backwards) {
    const guint options = WEBKIT_FIND_OPTIONS_WRAP_AROUND |
                          (matchCase_ ? 0 : WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE) |
                          (backwards ? WEBKIT_FIND_OPTIONS_BACKWARDS : 0);
    ++searchesUncounted_;
    pageSearched_ = true;
    webkit_find_controller_search(controller_, text_.c_str(), options, mostCounted);
}

// On a page only counted so far, the step starts the search there, from its top or its end.
void PageSearch::next() {
    if (searching_ && !pageSearched_) return search(false);
    webkit_find_controller_search_next(controller_);
}

void PageSearch::previous() {
    if (searching_ && !pageSearched_) return search(true);
    webkit_find_controller_search_previous(controller_);
}

void PageSearch::clear() {
    searching_ = false;
    webkit_find_controller_search_finish(controller_);
}

// A new page has no count until it has loaded whole. It is counted without highlighting, which
// would select a match and scroll the page the user has just opened away from its top.
void PageSearch::onLoadChanged(WebKitWebView*, int event, void* self) {
    auto* search = static_cast<PageSearch*>(self);
    if (event == WEBKIT_LOAD_COMMITTED) {
        // The answers still to come were for the page before, if they come at all.
        search->searchesUncounted_ = 0;
        search->pageSearched_ = false;
        search->PageChanged();
    } else if (event == WEBKIT_LOAD_FINISHED && search->searching_ && !search->pageSearched_) {
        const guint options = search->matchCase_ ? 0 : WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE;
        webkit_find_controller_count_matches(search->controller_, search->text_.c_str(), options,
                                             mostCounted);
    }
}

void PageSearch::onCounted(WebKitFindController*, unsigned count, void* self) {
    auto* search = static_cast<PageSearch*>(self);
    if (search->searching_) search->MatchesCounted(count);
}

// The answers come in the order of the requests. Only a new search's answer carries the count:
// going on to the next match answers 1 for a match found.
void PageSearch::onFound(WebKitFindController*, unsigned count, void* self) {
    auto* search = static_cast<PageSearch*>(self);
    if (count > 0 && search->searchesUncounted_ == 0) return;
    if (search->searchesUncounted_ > 0) --search->searchesUncounted_;
    search->MatchesCounted(count);
}

} // namespace zendrel
