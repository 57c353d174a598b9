#include "FetchWait.h"

namespace zendrel {

FetchBox::FetchBox(Gtk::Window& over, const std::string& address, std::function<void()> cancel)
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
    // Escape and the window manager's close, as well as the button, cancel. The fetch's answer
    // comes later, from the main loop, and takes the box away then.
    signal_response().connect([cancel = std::move(cancel)](int) { cancel(); });
    // Closed by Escape or the window manager, the box still stays until that answer.
    signal_delete_event().connect([](GdkEventAny*) { return true; });
    show_all();
}

FetchWait::FetchWait(Gtk::Window& over, std::string address, std::function<void()> cancel)
    : over_(over), address_(std::move(address)), cancel_(std::move(cancel)),
      inputSink_(gtk_invisible_new()),
      boxDue_(g_timeout_add(boxAfterMilliseconds, onBoxDue, this)) {
    gtk_grab_add(inputSink_);
}

FetchWait::~FetchWait() {
    boxDue_.reset();
    box_.reset();
    gtk_grab_remove(inputSink_);
    gtk_widget_destroy(inputSink_);
}

gboolean FetchWait::onBoxDue(gpointer self) {
    auto& wait = *static_cast<FetchWait*>(self);
    wait.boxDue_.removedByItself();
    wait.box_ = std::make_unique<FetchBox>(wait.over_, wait.address_, wait.cancel_);
    return G_SOURCE_REMOVE;
}

} // namespace zendrel
