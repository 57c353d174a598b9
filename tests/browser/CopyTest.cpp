// Copying, as Ctrl+C is the College quick-launch site's: Ctrl+Insert and the context menu's
// Copy, in the page and in the address box. The clipboard and the page's selection belong to
// the whole display, so these tests run alone.
#include "KeysFixture.h"

#include <gtkmm/clipboard.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;
using namespace test;

class CopyTest : public KeysTest {
  protected:
    // The clipboard's text as another program would get it; empty when none came in time.
    std::string clipboardText() {
        bool answered = false;
        std::string text;
        Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->request_text([&](const Glib::ustring& got) {
            text = got;
            answered = true;
        });
        waitUntil([&] { return answered; }, 10s);
        return text;
    }
};

TEST_F(CopyTest, CtrlInsertAndTheContextMenusCopyCopyFromThePageAndTheAddressBox) {
    frmBrowser& w = *first;
    server.route("/copy", Response{.body = "<html><head><title>Copy</title></head><body>"
                                           "<p id='it' style='font: 30px sans-serif'>copied from "
                                           "the page</p></body></html>"});
    w.wb.Navigate(server.url("/copy"));
    ASSERT_TRUE(loaded(w, server.url("/copy")));
    enum class How { CtrlInsert, ContextMenu };
    struct Row {
        const char* name;
        Focus where;
        How how;
        const char* copied;
    } rows[] = {
        {"Ctrl+Insert in the page", Focus::Page, How::CtrlInsert, "copied from the page"},
        {"the page's context menu", Focus::Page, How::ContextMenu, "copied from the page"},
        {"Ctrl+Insert in the address box", Focus::AddressBox, How::CtrlInsert,
         "copied from the box"},
        {"the address box's context menu", Focus::AddressBox, How::ContextMenu,
         "copied from the box"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->set_text("before");
        ASSERT_EQ(clipboardText(), "before");
        focus(w, row.where);
        if (row.where == Focus::AddressBox) {
            setText(w, "copied from the box");
            w.cmbAd.get_entry()->select_region(0, -1);
        } else {
            runScript(w, "getSelection().selectAllChildren(document.getElementById('it')); 'ok'");
        }
        if (row.how == How::CtrlInsert) {
            press(w, GDK_KEY_Insert, GDK_CONTROL_MASK);
        } else {
            // Shift+F10, the context menu key. The menu may take the keyboard before the
            // release comes, so the menu showing is what is waited for.
            gtk_test_widget_send_key(w.get_focus()->gobj(), GDK_KEY_F10, GDK_SHIFT_MASK);
            chooseFromShownMenu("_Copy");
        }
        EXPECT_TRUE(waitUntil([&] { return clipboardText() == row.copied; }, 10s))
            << clipboardText();
    }
}

} // namespace
} // namespace zendrel
