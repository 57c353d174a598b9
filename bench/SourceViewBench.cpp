// How soon the source window shows its first screen after View Source hands it a text, and
// how long a screen takes once scrolled to the far end, for page sources of 100 KB, 1 MB and
// 4 MB, on one line and in 50-character lines. Beside it, the toolkit's own text view.
//   bench/source-view.sh [BUILD_DIR]
#include "frmSource.h"

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include <glibmm/main.h>
#include <gtkmm/application.h>
#include <gtkmm/scrolledwindow.h>
#include <gtkmm/textview.h>

namespace {

using Clock = std::chrono::steady_clock;

std::string page(std::size_t size, bool oneLine) {
    std::string text;
    text.reserve(size);
    const std::string word = "<div class=\"x\">source</div>";
    while (text.size() < size) {
        text += word;
        if (!oneLine && text.size() % 51 > 50 - word.size()) text += '\n';
    }
    text.resize(size);
    return text;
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
    std::printf("%-8s %-12s %12s %12s %12s %14s\n", "size", "lines", "first (ms)", "to end (ms)",
                "right (ms)", "text view (ms)");
    for (std::size_t size : {100u << 10, 1u << 20, 4u << 20}) {
        for (bool oneLine : {true, false}) {
            const std::string text = page(size, oneLine);
            zendrel::frmSource source({});
            source.show();
            settle();
            auto& box = source.txtSource;
            const double first = untilDrawn(box.area(), [&] { source.SendData(text); });
            const double end = untilDrawn(
                box.area(), [&] { box.vertical()->set_value(box.vertical()->get_upper()); });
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
            const double stockFirst = untilDrawn(view, [&] { view.get_buffer()->set_text(text); });
            std::printf("%-8s %-12s %12.1f %12.1f %12.1f %14.1f\n",
                        size >= (1u << 20) ? (std::to_string(size >> 20) + " MB").c_str()
                                           : (std::to_string(size >> 10) + " KB").c_str(),
                        oneLine ? "one line" : "50-char", first, end, right, stockFirst);
        }
    }
    return 0;
}
