// How soon the source window shows its first screen after View Source hands it a text, and
// how long a screen takes once scrolled to the far end, for page sources of 100 KB, 1 MB and
// 4 MB, on one line and in 50-character lines (and 4 MB on one line of UTF-8 with tabs).
// Beside it, the toolkit's own text view. Then what a screen reader waits for: the text of
// the line in the middle of the text, through ATK, and a caret move by key there.
//   bench/source-view.sh [BUILD_DIR]
#include "frmSource.h"

#include <gdk/gdkkeysyms.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <glibmm/main.h>
#include <gtkmm/application.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string page(std::size_t size, bool oneLine, bool wide = false) {
    std::string text;
    text.reserve(size);
    const std::string word = wide ? "<p>\t東京 – Grüße</p>" : "<div class=\"x\">source</div>";
    while (text.size() < size) {
        text += word;
        if (!oneLine && text.size() % 51 > 50 - word.size()) text += '\n';
    }
    while (text.size() > size)
        text.pop_back(); // whole characters only
    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
        text.pop_back();
    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
    return text;
}

// Microseconds per call, over a few hundred calls.
double perCall(const std::function<void()>& call) {
    constexpr int calls = 200;
    const auto begin = Clock::now();
    for (int i = 0; i < calls; ++i)
        call();
    return std::chrono::duration<double, std::micro>(Clock::now() - begin).count() / calls;
}

void pressKey(Gtk::Widget& widget, guint keyval) {
    GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
    event->key.window = GDK_WINDOW(g_object_ref(widget.get_window()->gobj()));
    event->key.keyval = keyval;
    gtk_widget_event(widget.gobj(), event);
    gdk_event_free(event);
}

// The line in the middle of the text read through ATK, and a caret move there by Right,
// Down and End in turn (each with what the screen reader hears of it).
std::pair<double, double> readerTimes(zendrel::SourceText& box) {
    AtkText* text = ATK_TEXT(gtk_widget_get_accessible(GTK_WIDGET(box.area().gobj())));
    const gint middle = atk_text_get_character_count(text) / 2;
    const double line = perCall([&] {
        gint start = 0, end = 0;
        g_free(
            atk_text_get_string_at_offset(text, middle, ATK_TEXT_GRANULARITY_LINE, &start, &end));
    });
    atk_text_set_caret_offset(text, middle);
    const guint keys[] = {GDK_KEY_Right, GDK_KEY_Down, GDK_KEY_End, GDK_KEY_Left};
    std::size_t next = 0;
    const double caret = perCall([&] {
        pressKey(box.area(), keys[next++ % std::size(keys)]);
        static_cast<void>(atk_text_get_caret_offset(text));
    });
    return {line, caret};
}

// Runs the main loop until the widget has drawn once after start; milliseconds taken. The
// flag is set as the draw begins and read once that main-loop turn, draw and all, is over.
double untilDrawn(Gtk::Widget& widget, const std::function<void()>& start) {
    bool drawn = false;
    auto connection = widget.signal_draw().connect(
        [&](const Cairo::RefPtr<Cairo::Context>&) {
            drawn = true;
            return false;
        },
        false);
    const auto begin = Clock::now();
    start();
    widget.queue_draw();
    const auto deadline = begin + std::chrono::seconds(30);
    while (!drawn && Clock::now() < deadline)
        g_main_context_iteration(nullptr, FALSE);
    connection.disconnect();
    return std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
}

void settle() {
    const auto until = Clock::now() + std::chrono::milliseconds(300);
    while (Clock::now() < until)
        g_main_context_iteration(nullptr, FALSE);
}

} // namespace

int main() {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto app = Gtk::Application::create("org.zendrel.SourceBench", Gio::APPLICATION_NON_UNIQUE);
    app->register_application();
    std::printf("%-8s %-14s %11s %12s %11s %15s %10s %11s\n", "size", "lines", "first (ms)",
                "to end (ms)", "right (ms)", "text view (ms)", "line (us)", "caret (us)");
    struct Case {
        std::size_t size;
        bool oneLine, wide;
    };
    std::vector<Case> cases;
    // ZENDREL_BENCH_SHORT=1: one small page of each form, to show that the bench still works.
    const bool short_ = std::getenv("ZENDREL_BENCH_SHORT") != nullptr;
    const std::vector<std::size_t> sizes =
        short_ ? std::vector<std::size_t>{100u << 10}
               : std::vector<std::size_t>{100u << 10, 1u << 20, 4u << 20};
    for (std::size_t size : sizes)
        for (bool oneLine : {true, false})
            cases.push_back({size, oneLine, false});
    cases.push_back({short_ ? 100u << 10 : 4u << 20, true, true});
    for (const Case& c : cases) {
        const std::size_t size = c.size;
        const bool oneLine = c.oneLine;
        const std::string text = page(size, oneLine, c.wide);
        zendrel::frmSource source({});
        source.show();
        settle();
        auto& box = source.txtSource;
        const double first = untilDrawn(box.area(), [&] { source.SendData(text); });
        const double end =
            untilDrawn(box.area(), [&] { box.vertical()->set_value(box.vertical()->get_upper()); });
        const double right = untilDrawn(
            box.area(), [&] { box.horizontal()->set_value(box.horizontal()->get_upper()); });

        Gtk::Window stock;
        Gtk::ScrolledWindow scrolled;
        Gtk::TextView view;
        view.set_wrap_mode(Gtk::WRAP_NONE);
        view.set_editable(false);
        scrolled.add(view);
        stock.add(scrolled);
        stock.set_default_size(475, 213);
        stock.show_all();
        settle();
        // The toolkit's view takes minutes over one line of megabytes of UTF-8: left out.
        const double stockFirst =
            c.wide ? -1 : untilDrawn(view, [&] { view.get_buffer()->set_text(text); });
        const auto [line, caret] = readerTimes(box);
        std::printf("%-8s %-14s %11.1f %12.1f %11.1f %15.1f %10.1f %11.1f\n",
                    size >= (1u << 20) ? (std::to_string(size >> 20) + " MB").c_str()
                                       : (std::to_string(size >> 10) + " KB").c_str(),
                    c.wide    ? "one line UTF-8"
                    : oneLine ? "one line"
                              : "50-char",
                    first, end, right, stockFirst, line, caret);
    }
    return 0;
}
