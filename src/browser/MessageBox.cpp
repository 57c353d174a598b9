#include "MessageBox.h"

#include <gtkmm/messagedialog.h>

namespace zendrel {

Answer msgBox(Gtk::Window& owner, const std::string& text, const std::string& title,
              Buttons buttons, Icon icon) {
    const Gtk::MessageType type = icon == Icon::Question ? Gtk::MESSAGE_QUESTION
                                  : icon == Icon::Error  ? Gtk::MESSAGE_ERROR
                                                         : Gtk::MESSAGE_OTHER;
    Gtk::MessageDialog box(owner, text, false, type,
                           buttons == Buttons::YesNo ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK, true);
    box.set_title(title.empty() ? programTitle : title);
    if (buttons == Buttons::YesNo) box.set_default_response(Gtk::RESPONSE_YES);
    const int response = box.run();
    if (buttons == Buttons::Ok) return Answer::Ok;
    return response == Gtk::RESPONSE_YES ? Answer::Yes : Answer::No;
}

} // namespace zendrel
