/*
 * Drives real widgets and a real web view by starting something and then waiting until a flag, a
 * count or the view's state shows that it happened. Handlers that write to a function's locals are
 * disconnected before the function returns, since a wait may time out with the handler still
 * connected. The page probe relies on LoadCounter to notice that a page was replaced under it.
 * BoxAnswerer works the other way round: a timer answers dialogs while the code that opened them
 * is waiting.
 */
#include "Gui.h"

#include "Engine.h"
#include "GOwned.h"
#include "TestServer.h"
#include "ToolkitStart.h"

#include <cstdlib>
#include <memory>

#include <glibmm/main.h>
#include <gtkmm/buttonbox.h>
#include <gtkmm/icontheme.h>
#include <gtkmm/image.h>
#include <gtkmm/messagedialog.h>
#include <webkit2/webkit2.h>

namespace zendrel::test {

bool sentinel(WebKitWebView* view, TestServer& server) {
    server.route("/sentinel", Response{.body = "sentinel"});
    // Hits from earlier calls stay in the server's count, so only a rise above this number means
    // that this call's request arrived.
    const std::size_t before = server.count("/sentinel");
    const auto arrived = [&] { return server.count("/sentinel") > before; };
    const auto settled = [&] { return !webkit_web_view_is_loading(view); };
    // A page that another one replaces takes its requests with it: the page that stays once the
    // view's loading is over asks, and asks again when yet another took its place meanwhile.
    const LoadCounter loads(view);
    for (int tries = 0; tries < 5; ++tries) {
        if (!waitUntil(settled)) return false;
        // Read before the script is sent: a page committed from here on makes the count differ,
        // which ends the wait below and starts another try.
        const int pages = loads.committed();
        // Without CORS: a page of another origin, or a local one, sends it all the same.
        evaluate(view, "fetch('" + server.url("/sentinel") + "', {mode: 'no-cors'}); 'sent'");
        if (!waitUntil([&] { return arrived() || loads.committed() != pages; })) return false;
        if (arrived()) return waitUntil(settled);
    }
    return false;
}

bool waitForQueuedEvents() {
    bool handled = false;
    sigc::connection idle = Glib::signal_idle().connect([&handled] {
        handled = true;
        return false;
    });
    const bool done = waitUntil([&] { return handled; });
    // After a handled idle this does nothing; after a timeout it keeps the source from writing to
    // a local that is gone.
    idle.disconnect();
    return done;
}

bool waitForDraw(Gtk::Widget& widget) {
    bool drawn = false;
    // Connected ahead of the widget's own drawing, and returning false lets that drawing go on as
    // usual.
    sigc::connection seen = widget.signal_draw().connect(
        [&drawn](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        false);
    widget.queue_draw();
    const bool done = waitUntil([&] { return drawn; });
    seen.disconnect();
    return done;
}

std::string currentUri(WebKitWebView* view) {
    // The view has no address before its first load, and a std::string cannot be built from null.
    const char* uri = webkit_web_view_get_uri(view);
    return uri ? uri : "";
}

// The handler gets this object's bare address, so the destructor has to disconnect it, and the
// view must still exist at that point.
LoadCounter::LoadCounter(WebKitWebView* view)
    : view_(view),
      handler_(g_signal_connect(view, "load-changed", G_CALLBACK(onLoadChanged), this)) {
}

LoadCounter::~LoadCounter() {
    g_signal_handler_disconnect(view_, handler_);
}

// Redirects are not counted: a load that is redirected twice still adds one to started_.
void LoadCounter::onLoadChanged(WebKitWebView*, int event, void* self) {
    if (event == WEBKIT_LOAD_STARTED) ++static_cast<LoadCounter*>(self)->started_;
    if (event == WEBKIT_LOAD_COMMITTED) ++static_cast<LoadCounter*>(self)->committed_;
    if (event == WEBKIT_LOAD_FINISHED) ++static_cast<LoadCounter*>(self)->finished_;
}

std::string evaluate(WebKitWebView* view, const std::string& script) {
    struct Reply {
        std::string text;
        bool done = false;
    };
    auto reply = std::make_shared<Reply>(); // outlives a wait that timed out
    webkit_web_view_evaluate_javascript(
        view, script.c_str(), -1, nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            // The callback owns the heap-held pointer passed as its data. It takes a copy before
            // deleting it, so the reply lives until the callback ends even when evaluate has
            // already returned.
            std::shared_ptr<Reply> r(*static_cast<std::shared_ptr<Reply>*>(data));
            delete static_cast<std::shared_ptr<Reply>*>(data);
            if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(
                    WEBKIT_WEB_VIEW(source), result, nullptr)) {
                GText string(jsc_value_to_string(value));
                r->text = string.get();
                g_object_unref(value);
            }
            r->done = true;
        },
        new std::shared_ptr<Reply>(reply));
    waitUntil([&] { return reply->done; });
    return reply->text;
}

bool waitForLoad(WebKitWebView* view, const std::string& uri, std::chrono::milliseconds timeout) {
    // The address alone would not do, since the view already reports it while the page is still
    // loading.
    return waitUntil([&] { return !webkit_web_view_is_loading(view) && currentUri(view) == uri; },
                     timeout);
}

void pointAt(Gtk::Widget& widget, int x, int y) {
    GdkWindow* window = gtk_widget_get_window(widget.gobj());
    int rootX = 0, rootY = 0;
    gdk_window_get_origin(window, &rootX, &rootY);
    GtkAllocation place;
    gtk_widget_get_allocation(widget.gobj(), &place);
    // A widget without a window of its own draws in its parent's, so its place inside that window
    // is added. With a window origin of (100, 50), a widget at (20, 10) and the point (5, 5), the
    // pointer goes to (125, 65).
    if (!gtk_widget_get_has_window(widget.gobj())) {
        rootX += place.x;
        rootY += place.y;
    }
    GdkDisplay* display = gtk_widget_get_display(widget.gobj());
    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
    gdk_device_warp(pointer, gtk_widget_get_screen(widget.gobj()), rootX + x, rootY + y);
    gdk_display_flush(display);
}

void clickAt(Gtk::Widget& widget, int x, int y, unsigned button) {
    GdkDevice* pointer =
        gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget.gobj())));
    for (GdkEventType type : {GDK_MOTION_NOTIFY, GDK_BUTTON_PRESS, GDK_BUTTON_RELEASE}) {
        GdkEvent* event = gdk_event_new(type);
        GdkWindow* window = gtk_widget_get_window(widget.gobj());
        if (type == GDK_MOTION_NOTIFY) {
            // Freeing the event drops a reference to its window, so the event needs one of its
            // own.
            event->motion.window = GDK_WINDOW(g_object_ref(window));
            event->motion.x = x;
            event->motion.y = y;
            event->motion.time = GDK_CURRENT_TIME;
        } else {
            event->button.window = GDK_WINDOW(g_object_ref(window));
            event->button.button = button;
            event->button.x = x;
            event->button.y = y;
            event->button.time = GDK_CURRENT_TIME;
            // The state of a release still includes the button being let go: button 1 gives
            // GDK_BUTTON1_MASK, and button 3 shifts it by two to GDK_BUTTON3_MASK.
            if (type == GDK_BUTTON_RELEASE)
                event->button.state = static_cast<guint>(GDK_BUTTON1_MASK) << (button - 1);
        }
        gdk_event_set_device(event, pointer);
        // The queue takes a copy, so this event is freed at once and the widget hears the three
        // events when the main loop next runs.
        gdk_event_put(event);
        gdk_event_free(event);
    }
}

Glib::RefPtr<Gtk::Application> application() {
    static const auto app = [] {
        auto created = Gtk::Application::create("org.zendrel.Tests", Gio::APPLICATION_NON_UNIQUE);
        created->register_application();
        return created;
    }();
    return app;
}

void startEngineIn(const TempFolder& home) {
    // The folders have to be in the environment before the toolkit and the engine start and look
    // them up.
    setenv("XDG_CACHE_HOME", home.file("cache").c_str(), 1);
    setenv("XDG_DATA_HOME", home.file("data").c_str(), 1);
    startToolkitWithoutOpenGL([] { return application(); });
    prepareEngine();
}

namespace {

// The icon name of the first shown picture inside widget, or "" when it shows none.
std::string shownIcon(Gtk::Widget& widget) {
    // A hidden widget hides its children too, so the search stops here.
    if (!widget.get_visible()) return {};
    if (auto* image = dynamic_cast<Gtk::Image*>(&widget))
        return image->get_storage_type() == Gtk::IMAGE_ICON_NAME
                   ? std::string(image->property_icon_name().get_value())
                   : std::string("<not from the icon theme>");
    if (auto* container = dynamic_cast<Gtk::Container*>(&widget))
        for (Gtk::Widget* child : container->get_children())
            if (std::string icon = shownIcon(*child); !icon.empty()) return icon;
    return {};
}

} // namespace

BoxAnswerer::BoxAnswerer(std::vector<int> responses) : responses_(std::move(responses)) {
    timer_ = Glib::signal_timeout().connect([this] { return poll(); }, 20);
}

BoxAnswerer::~BoxAnswerer() {
    timer_.disconnect();
}

bool BoxAnswerer::poll() {
    for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
        auto* box = dynamic_cast<Gtk::MessageDialog*>(window);
        // Hidden boxes are passed over, which includes those already answered that have not been
        // destroyed yet.
        if (!box || !box->get_visible()) continue;
        SeenBox seen;
        seen.title = box->get_title();
        seen.text = box->property_text().get_value();
        seen.icon = shownIcon(*box->get_content_area());
        seen.iconInTheme = !seen.icon.empty() && Gtk::IconTheme::get_default()->has_icon(seen.icon);
        const auto buttons = box->get_action_area()->get_children();
        seen.buttons = static_cast<int>(buttons.size());
        for (int response : {Gtk::RESPONSE_OK, Gtk::RESPONSE_YES, Gtk::RESPONSE_NO})
            if (auto* button = box->get_widget_for_response(response);
                button && button->has_default())
                seen.defaultResponse = response;
        seen_.push_back(seen);
        // The box was recorded just before, so the size is its number counted from one. With two
        // responses, the first box takes index 0, the second index 1 and the third index 1 again.
        // An empty list makes at() throw.
        const int response = responses_.at(std::min(seen_.size(), responses_.size()) - 1);
        box->response(response);
        // Hidden so that the next tick does not record and answer the same box again.
        box->hide();
    }
    return true;
}

} // namespace zendrel::test
