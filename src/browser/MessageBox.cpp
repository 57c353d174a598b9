/*
 * Builds a modal GTK message dialog for one question or notice, blocks in its own main loop until
 * the user responds, and turns the response into an Answer. The icon picks both the dialog's
 * message type and the themed picture.
 */
#include "MessageBox.h"

#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>

namespace zendrel {
namespace {

// The toolkit draws no picture for a message type alone, so the box is given the theme's.
const char* iconName(Icon icon) {
    switch (icon) {
    case Icon::Question:
        return "dialog-question";
    case Icon::Error:
        return "dialog-error";
    case Icon::None:
        break;
    }
    return nullptr;
}

} // namespace

Answer msgBox(Gtk::Window& owner, const std::string& text, const std::string& title,
              Buttons buttons, Icon icon) {
    const Gtk::MessageType type = icon == Icon::Question ? Gtk::MESSAGE_QUESTION
                                  : icon == Icon::Error  ? Gtk::MESSAGE_ERROR
                                                         : Gtk::MESSAGE_OTHER;
    // The false turns markup off, so '<' or '&' in the text shows as typed; the last true makes
    // the box modal.
    Gtk::MessageDialog box(owner, text, false, type,
                           buttons == Buttons::YesNo ? Gtk::BUTTONS_YES_NO : Gtk::BUTTONS_OK, true);
    box.set_title(title.empty() ? programTitle : title);
    if (const char* name = iconName(icon)) {
        auto* image = Gtk::make_managed<Gtk::Image>();
        image->set_from_icon_name(name, Gtk::ICON_SIZE_DIALOG);
        image->show();
        box.set_image(*image);
    }
    if (buttons == Buttons::YesNo) box.set_default_response(Gtk::RESPONSE_YES);
    const int response = box.run();
    if (buttons == Buttons::Ok) return Answer::Ok;
    // Closing the box without pressing a button also gives a response other than Yes, and so
    // counts as No.
    return response == Gtk::RESPONSE_YES ? Answer::Yes : Answer::No;
}

} // namespace zendrel
