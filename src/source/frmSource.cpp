#include "frmSource.h"

namespace zendrel {
namespace {

int pixels(int twips) {
    return (twips + 7) / 15;
}

} // namespace

frmSource::frmSource(const Glib::RefPtr<Gdk::Pixbuf>& icon) {
    set_title("View Source");
    if (icon) set_icon(icon);
    set_default_size(pixels(7125), pixels(3195));
    // The text box keeps its place and size whatever the window's size.
    txtSource.set_size_request(pixels(6855), pixels(2895));
    client_.put(txtSource, pixels(120), pixels(120));
    add(client_);
    client_.show_all();
}

void frmSource::SendData(const std::string& strData) {
    txtSource.setText(strData);
}

} // namespace zendrel
