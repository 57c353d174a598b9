#include "frmSource.h"

#include "Twips.h"

namespace zendrel {

frmSource::frmSource(const Glib::RefPtr<Gdk::Pixbuf>& icon) {
    set_title("View Source");
    if (icon) set_icon(icon);
    set_default_size(toPixels(7125), toPixels(3195));
    // The text box keeps its place and size whatever the window's size.
    txtSource.set_size_request(toPixels(6855), toPixels(2895));
    client_.put(txtSource, toPixels(120), toPixels(120));
    add(client_);
    client_.show_all();
}

void frmSource::SendData(const std::string& strData) {
    txtSource.setText(strData);
}

} // namespace zendrel
