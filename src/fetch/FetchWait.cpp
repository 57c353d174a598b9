#include "FetchWait.h"

#include <glibmm/main.h>

namespace zendrel {

FetchBox::FetchBox(Gtk::Window& over, const std::string& address)
    : Gtk::Dialog(over.get_title(), over, true), text_("Fetching " + address + "...") {
    text_.set_line_wrap(true);
    text_.set_max_width_chars(60);
    text_.set_margin_start(12);
    text_.set_margin_end(12);
    text_.set_margin_top(12);
    get_content_area()->pack_start(text_, Gtk::PACK_EXPAND_WIDGET);
    add_button("Cancel", Gtk::RESPONSE_CANCEL);
    set_position(Gtk::WIN_POS_CENTER_ON_PARENT);
    set_resizable(false);
    set_deletable(false);
    // Escape and the window manager's close, as well as the button, cancel.
    signal_response().connect([this](int) { cancelled_ = true; });
    show_all();
}

FetchWait::FetchWait(Gtk::Window& over, std::string address)
    : over_(over), address_(std::move(address)), started_(g_get_monotonic_time()),
      inputSink_(gtk_invisible_new()) {
    gtk_grab_add(inputSink_);
}

FetchWait::~FetchWait() {
    box_.reset();
    gtk_grab_remove(inputSink_);
    gtk_widget_destroy(inputSink_);
}

bool FetchWait::pump() {
    if (!box_ && g_get_monotonic_time() - started_ >= boxAfterMicroseconds)
        box_ = std::make_unique<FetchBox>(over_, address_);
    // A bounded number of turns, so that a source that is always ready cannot keep the fetch
    // from being looked after.
    for (int turn = 0; turn < 64 && g_main_context_pending(nullptr); ++turn)
        g_main_context_iteration(nullptr, FALSE);
    return !(box_ && box_->cancelled());
}

} // namespace zendrel
