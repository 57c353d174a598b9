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
    : controller_(webkit_web_view_get_find_controller(wb.engineView())) {
    handlers_.push_back(g_signal_connect(controller_, "found-text", G_CALLBACK(onFound), this));
    handlers_.push_back(g_signal_connect(
        controller_, "failed-to-find-text",
        G_CALLBACK(+[](WebKitFindController* c, gpointer self) { onFound(c, 0, self); }), this));
}

PageSearch::~PageSearch() {
    for (unsigned long id : handlers_)
        g_signal_handler_disconnect(controller_, id);
}

// The engine counts the matches as it highlights them; counting them apart would take the
// highlights away again.
void PageSearch::find(const std::string& text, bool matchCase) {
    const guint options =
        WEBKIT_FIND_OPTIONS_WRAP_AROUND | (matchCase ? 0 : WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE);
    ++searchesUncounted_;
    webkit_find_controller_search(controller_, text.c_str(), options, mostCounted);
}

void PageSearch::next() {
    webkit_find_controller_search_next(controller_);
}

void PageSearch::previous() {
    webkit_find_controller_search_previous(controller_);
}

void PageSearch::clear() {
    webkit_find_controller_search_finish(controller_);
}

// The answers come in the order of the requests. Only a new search's answer carries the count:
// going on to the next match answers 1 for a match found.
void PageSearch::onFound(WebKitFindController*, unsigned count, void* self) {
    auto* search = static_cast<PageSearch*>(self);
    if (count > 0 && search->searchesUncounted_ == 0) return;
    if (search->searchesUncounted_ > 0) --search->searchesUncounted_;
    if (search->MatchesCounted) search->MatchesCounted(count);
}

} // namespace zendrel
