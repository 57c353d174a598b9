#pragma once

// A browser window with pages of the test server that take every key and click for
// themselves, and the helpers that the tests of the window's keys share.
#include "BrowserFixture.h"

#include "PageTools.h"

#include <memory>

#include <cairomm/context.h>
#include <cairomm/surface.h>
#include <glibmm/main.h>
#include <gtkmm/accellabel.h>
#include <webkit2/webkit2.h>

namespace zendrel::test {

using namespace std::chrono_literals;

// A page that takes every key and click for itself, as a hostile page would, so that the
// window's keys are seen to work in spite of it.
inline std::string greedyPage(const std::string& title, const std::string& body) {
    return "<html><head><title>" + title +
           "</title><script>for (const e of ['keydown', 'keypress', 'keyup', 'mousedown', "
           "'mouseup', 'auxclick', 'wheel']) addEventListener(e, ev => { ev.preventDefault(); "
           "ev.stopPropagation(); }, {capture: true, passive: false});</script></head>"
           "<body style='font: 20px monospace'>" +
           body + "</body></html>";
}

inline std::string titleOf(frmBrowser& window) {
    const char* title = webkit_web_view_get_title(window.wb.engineView());
    return title ? title : "";
}

// The result of a script run in the page, as text; empty when it did not come in time.
inline std::string runScript(frmBrowser& window, const std::string& script) {
    struct Answer {
        bool done = false;
        std::string value;
    };
    auto answer = std::make_shared<Answer>();
    webkit_web_view_evaluate_javascript(
        window.wb.engineView(), script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* view, GAsyncResult* result, gpointer data) {
            std::unique_ptr<std::shared_ptr<Answer>> held(
                static_cast<std::shared_ptr<Answer>*>(data));
            JSCValue* value =
                webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
            if (value) {
                GText text(jsc_value_to_string(value));
                (*held)->value = text.get();
                g_object_unref(value);
            }
            (*held)->done = true;
        },
        new std::shared_ptr<Answer>(answer));
    waitUntil([&] { return answer->done; }, 10s);
    return answer->value;
}

// The web view as drawn on screen.
inline std::vector<unsigned char> pixelsOf(frmBrowser& window) {
    Gtk::Widget& view = window.wb.widget();
    auto image = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, view.get_allocated_width(),
                                             view.get_allocated_height());
    auto cr = Cairo::Context::create(image);
    gtk_widget_draw(view.gobj(), cr->cobj());
    image->flush();
    const unsigned char* data = image->get_data();
    return {data, data + image->get_stride() * image->get_height()};
}

// Where a focus is put before a key is pressed.
enum class Focus { AddressBox, Page };
inline const Focus everyFocus[] = {Focus::AddressBox, Focus::Page};
inline const char* nameOf(Focus focus) {
    return focus == Focus::AddressBox ? "focus in the address box" : "focus in the page";
}

class KeysTest : public BrowserFixture {
  protected:
    // Opens a page of the test server and waits until it is shown.
    void open(frmBrowser& window, const std::string& path, const std::string& title,
              const std::string& body = "text") {
        server.route(path, Response{.body = greedyPage(title, body)});
        window.wb.Navigate(server.url(path));
        ASSERT_TRUE(loaded(window, server.url(path)));
        ASSERT_TRUE(waitUntil([&] { return titleOf(window) == title; }));
    }
    void focus(frmBrowser& window, Focus where) {
        window.present();
        if (where == Focus::AddressBox)
            window.cmbAd.get_entry()->grab_focus();
        else
            window.wb.widget().grab_focus();
        EXPECT_TRUE(waitUntil([&] { return focused(window, where); }));
    }
    bool focused(frmBrowser& window, Focus where) {
        return where == Focus::AddressBox ? focusInAddressBox(window) : focusInView(window);
    }
    // A key pressed where the focus is.
    void press(frmBrowser& window, guint key, GdkModifierType modifiers = GdkModifierType(0)) {
        sendKey(*window.get_focus(), key, modifiers);
    }
    // A mouse button pressed and released over a control, as the display reports it to the
    // program: on the control's own input window where it has one.
    void click(Gtk::Widget& control, guint button) {
        GdkWindow* target = control.get_window()->gobj();
        for (GList* child = gdk_window_peek_children(target); child; child = child->next) {
            gpointer owner = nullptr;
            gdk_window_get_user_data(GDK_WINDOW(child->data), &owner);
            if (owner == control.gobj()) target = GDK_WINDOW(child->data);
        }
        GdkDevice* pointer =
            gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_display_get_default()));
        for (GdkEventType type : {GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
            GdkEvent* event = gdk_event_new(type);
            event->button.window = GDK_WINDOW(g_object_ref(target));
            event->button.button = button;
            event->button.x = event->button.y = 5;
            event->button.time = GDK_CURRENT_TIME;
            gdk_event_set_device(event, pointer);
            gdk_event_put(event);
            gdk_event_free(event);
        }
        EXPECT_TRUE(waitForQueuedEvents());
    }
    double zoom(frmBrowser& window) {
        return webkit_web_view_get_zoom_level(window.wb.engineView());
    }
};

} // namespace zendrel::test
