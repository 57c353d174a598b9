#include "SourceText.h"

#include "Text.h"

#include <algorithm>
#include <cmath>

#include <gdk/gdkkeysyms.h>
#include <glib.h>
#include <gtkmm/clipboard.h>
#include <pangomm/layout.h>

namespace zendrel {
namespace {

constexpr std::size_t tabWidth = 8;
constexpr double margin = 2;
constexpr const char* fontName = "Monospace 10"; // fixed width, so columns line up

// One character of the text as it is shown: its code point and the columns it takes.
struct Glyph {
    gunichar code;
    std::size_t bytes;
};

Glyph glyphAt(const std::string& text, std::size_t offset) {
    const auto byte = static_cast<unsigned char>(text[offset]);
    if (byte < 0x80) return {byte, 1};
    std::size_t length = 1;
    while (offset + length < text.size() &&
           isContinuation(static_cast<unsigned char>(text[offset + length])))
        ++length;
    const gunichar code =
        g_utf8_get_char_validated(text.data() + offset, static_cast<gssize>(length));
    return {code > 0x10FFFF ? 0xFFFD : code, length};
}

std::size_t widthOf(gunichar code, std::size_t column) {
    if (code == '\t') return tabWidth - column % tabWidth;
    return g_unichar_iswide(code) ? 2 : 1;
}

// Control characters show as their symbols, so that every character takes its column.
void appendShown(std::string& out, gunichar code, std::size_t columns) {
    if (code == '\t') {
        out.append(columns, ' ');
        return;
    }
    if (code < 0x20) code += 0x2400;
    if (code == 0x7F) code = 0x2421;
    char buffer[6];
    out.append(buffer, static_cast<std::size_t>(g_unichar_to_utf8(code, buffer)));
}

} // namespace

SourceText::SourceText() {
    area_.set_hexpand(true);
    area_.set_vexpand(true);
    area_.set_can_focus(true);
    area_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
                     Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::KEY_PRESS_MASK);
    area_.get_style_context()->add_class("view");
    attach(area_, 0, 0);
    attach(verticalBar_, 1, 0);
    attach(horizontalBar_, 0, 1);

    area_.signal_draw().connect(sigc::mem_fun(*this, &SourceText::onDraw));
    area_.signal_button_press_event().connect(sigc::mem_fun(*this, &SourceText::onButtonPress));
    area_.signal_button_release_event().connect([this](GdkEventButton*) {
        dragging_ = false;
        return true;
    });
    area_.signal_motion_notify_event().connect(sigc::mem_fun(*this, &SourceText::onMotion));
    area_.signal_scroll_event().connect(sigc::mem_fun(*this, &SourceText::onScroll));
    area_.signal_key_press_event().connect(sigc::mem_fun(*this, &SourceText::onKeyPress));
    area_.signal_size_allocate().connect([this](Gtk::Allocation&) { updateScrolling(); });
    area_.signal_style_updated().connect([this] { measure(); });
    vertical_->signal_value_changed().connect([this] { area_.queue_draw(); });
    horizontal_->signal_value_changed().connect([this] { area_.queue_draw(); });

    copyItem_.signal_activate().connect([this] { copySelection(); });
    selectAllItem_.signal_activate().connect([this] { selectAll(); });
    contextMenu_.append(copyItem_);
    contextMenu_.append(selectAllItem_);
    contextMenu_.show_all();
    contextMenu_.attach_to_widget(area_);
    measure();
}

void SourceText::setText(std::string text) {
    text_ = std::move(text);
    anchor_ = cursor_ = 0;
    indexLines();
    vertical_->set_value(0);
    horizontal_->set_value(0);
    updateScrolling();
    area_.queue_draw();
}

// One pass over the text: where each line begins and ends and how many columns it takes.
// CR LF, a lone LF and a lone CR each end a line; the text itself stays as it came.
void SourceText::indexLines() {
    lines_.clear();
    widest_ = 0;
    std::size_t begin = 0, columns = 0;
    bool simple = true;
    const std::size_t size = text_.size();
    for (std::size_t i = 0; i < size;) {
        const auto byte = static_cast<unsigned char>(text_[i]);
        if (byte == '\n' || byte == '\r') {
            lines_.push_back({begin, i, columns, simple});
            widest_ = std::max(widest_, columns);
            i += (byte == '\r' && i + 1 < size && text_[i + 1] == '\n') ? 2u : 1u;
            begin = i;
            columns = 0;
            simple = true;
            continue;
        }
        if (byte >= 0x20 && byte < 0x7F) {
            ++columns;
            ++i;
            continue;
        }
        simple = false;
        const Glyph glyph = glyphAt(text_, i);
        columns += widthOf(glyph.code, columns);
        i += glyph.bytes;
    }
    lines_.push_back({begin, size, columns, simple});
    widest_ = std::max(widest_, columns);
}

// One layout in the text box's font serves every draw; it is made again when the style, and
// with it the toolkit's text settings, changes.
void SourceText::measure() {
    layout_ = area_.create_pango_layout("MMMMMMMMMM");
    layout_->set_font_description(Pango::FontDescription(fontName));
    int width = 0, height = 0;
    layout_->get_pixel_size(width, height);
    charWidth_ = width / 10.0;
    lineHeight_ = std::max(1, height);
    updateScrolling();
    area_.queue_draw();
}

void SourceText::updateScrolling() {
    const double pageHeight = area_.get_allocated_height();
    const double pageWidth = area_.get_allocated_width();
    vertical_->configure(vertical_->get_value(), 0,
                         static_cast<double>(lines_.size()) * lineHeight_ + margin, lineHeight_,
                         std::max(lineHeight_, pageHeight - lineHeight_), pageHeight);
    horizontal_->configure(horizontal_->get_value(), 0,
                           static_cast<double>(widest_) * charWidth_ + 2 * margin + charWidth_,
                           charWidth_ * 4, std::max(charWidth_, pageWidth - charWidth_ * 4),
                           pageWidth);
}

std::pair<std::size_t, std::size_t> SourceText::walkTo(const Line& line, std::size_t column) const {
    if (line.simple) {
        const std::size_t reached = std::min(column, line.end - line.begin);
        return {line.begin + reached, reached};
    }
    std::size_t offset = line.begin, at = 0;
    while (offset < line.end) {
        const Glyph glyph = glyphAt(text_, offset);
        const std::size_t width = widthOf(glyph.code, at);
        if (at + width > column) break;
        at += width;
        offset += glyph.bytes;
    }
    return {offset, at};
}

std::size_t SourceText::columnOf(const Line& line, std::size_t offset) const {
    if (line.simple) return offset - line.begin;
    std::size_t at = 0;
    for (std::size_t i = line.begin; i < offset && i < line.end;) {
        const Glyph glyph = glyphAt(text_, i);
        at += widthOf(glyph.code, at);
        i += glyph.bytes;
    }
    return at;
}

std::size_t SourceText::lineAt(double y) const {
    const double row = std::floor((y + vertical_->get_value() - margin) / lineHeight_);
    if (row < 0) return 0;
    return std::min(static_cast<std::size_t>(row), lines_.size() - 1);
}

std::size_t SourceText::offsetAt(double x, double y) const {
    const Line& line = lines_[lineAt(y)];
    const double column = std::round((x + horizontal_->get_value() - margin) / charWidth_);
    return walkTo(line, column < 0 ? 0 : static_cast<std::size_t>(column)).first;
}

bool SourceText::onDraw(const Cairo::RefPtr<Cairo::Context>& cr) {
    const int width = area_.get_allocated_width();
    const int height = area_.get_allocated_height();
    auto style = area_.get_style_context();
    style->render_background(cr, 0, 0, width, height);

    const double top = vertical_->get_value();
    const double left = horizontal_->get_value();
    const std::size_t first = lineAt(0);
    const std::size_t last = lineAt(height);
    const auto firstColumn =
        static_cast<std::size_t>(std::max(0.0, std::floor((left - margin) / charWidth_)));
    const auto shownColumns = static_cast<std::size_t>(std::ceil(width / charWidth_)) + 2;
    const std::size_t selectedFrom = selectionStart(), selectedTo = selectionEnd();

    Gdk::RGBA selected;
    if (!style->lookup_color("theme_selected_bg_color", selected)) selected.set_rgba(0.2, 0.4, 0.8);
    const Gdk::RGBA ink = style->get_color(style->get_state());

    for (std::size_t index = first; index <= last && index < lines_.size(); ++index) {
        const Line& line = lines_[index];
        const double y = margin + static_cast<double>(index) * lineHeight_ - top;
        // The selection on this line, its line end included.
        const std::size_t lineEnd = index + 1 < lines_.size() ? lines_[index + 1].begin : line.end;
        if (selectedFrom < selectedTo && selectedFrom < std::max(lineEnd, line.begin + 1) &&
            selectedTo > line.begin) {
            const std::size_t from = columnOf(line, std::max(selectedFrom, line.begin));
            const std::size_t to =
                selectedTo > line.end ? line.columns + 1 : columnOf(line, selectedTo);
            cr->set_source_rgba(selected.get_red(), selected.get_green(), selected.get_blue(),
                                0.45);
            cr->rectangle(margin + static_cast<double>(from) * charWidth_ - left, y,
                          static_cast<double>(to - from) * charWidth_, lineHeight_);
            cr->fill();
        }
        if (firstColumn >= line.columns) continue;
        auto [offset, column] = walkTo(line, firstColumn);
        std::string shown;
        std::size_t at = column;
        while (offset < line.end && at < firstColumn + shownColumns) {
            const Glyph glyph = glyphAt(text_, offset);
            const std::size_t columns = widthOf(glyph.code, at);
            appendShown(shown, glyph.code, columns);
            at += columns;
            offset += glyph.bytes;
        }
        layout_->set_text(shown);
        cr->set_source_rgba(ink.get_red(), ink.get_green(), ink.get_blue(), ink.get_alpha());
        cr->move_to(margin + static_cast<double>(column) * charWidth_ - left, y);
        layout_->show_in_cairo_context(cr);
    }
    return true;
}

bool SourceText::onButtonPress(GdkEventButton* event) {
    area_.grab_focus();
    if (event->button == 3) {
        copyItem_.set_sensitive(selectionStart() < selectionEnd());
        contextMenu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
        return true;
    }
    if (event->button != 1 || lines_.empty()) return false;
    cursor_ = offsetAt(event->x, event->y);
    if (!(event->state & GDK_SHIFT_MASK)) anchor_ = cursor_;
    dragging_ = true;
    area_.queue_draw();
    return true;
}

bool SourceText::onMotion(GdkEventMotion* event) {
    if (!dragging_) return false;
    cursor_ = offsetAt(event->x, event->y);
    area_.queue_draw();
    return true;
}

bool SourceText::onScroll(GdkEventScroll* event) {
    double dx = 0, dy = 0;
    if (event->direction == GDK_SCROLL_SMOOTH) {
        dx = event->delta_x;
        dy = event->delta_y;
    } else {
        dy = event->direction == GDK_SCROLL_UP ? -1 : event->direction == GDK_SCROLL_DOWN ? 1 : 0;
        dx = event->direction == GDK_SCROLL_LEFT    ? -1
             : event->direction == GDK_SCROLL_RIGHT ? 1
                                                    : 0;
    }
    if (event->state & GDK_SHIFT_MASK) std::swap(dx, dy);
    vertical_->set_value(vertical_->get_value() + dy * lineHeight_ * 3);
    horizontal_->set_value(horizontal_->get_value() + dx * charWidth_ * 6);
    return true;
}

bool SourceText::onKeyPress(GdkEventKey* event) {
    const bool control = event->state & GDK_CONTROL_MASK;
    const auto scroll = [](const Glib::RefPtr<Gtk::Adjustment>& adjustment, double by) {
        adjustment->set_value(adjustment->get_value() + by);
    };
    switch (event->keyval) {
    case GDK_KEY_a:
    case GDK_KEY_A:
        if (!control) return false;
        selectAll();
        return true;
    case GDK_KEY_c:
    case GDK_KEY_C:
    case GDK_KEY_Insert:
        if (!control) return false;
        copySelection();
        return true;
    case GDK_KEY_Up:
        scroll(vertical_, -lineHeight_);
        return true;
    case GDK_KEY_Down:
        scroll(vertical_, lineHeight_);
        return true;
    case GDK_KEY_Left:
        scroll(horizontal_, -charWidth_ * 4);
        return true;
    case GDK_KEY_Right:
        scroll(horizontal_, charWidth_ * 4);
        return true;
    case GDK_KEY_Page_Up:
        scroll(vertical_, -vertical_->get_page_increment());
        return true;
    case GDK_KEY_Page_Down:
        scroll(vertical_, vertical_->get_page_increment());
        return true;
    case GDK_KEY_Home:
        horizontal_->set_value(0);
        if (control) vertical_->set_value(0);
        return true;
    case GDK_KEY_End:
        if (control)
            vertical_->set_value(vertical_->get_upper());
        else
            horizontal_->set_value(horizontal_->get_upper());
        return true;
    default:
        return false;
    }
}

std::string SourceText::selectedText() const {
    return text_.substr(selectionStart(), selectionEnd() - selectionStart());
}

void SourceText::select(std::size_t from, std::size_t to) {
    anchor_ = std::min(from, text_.size());
    cursor_ = std::min(to, text_.size());
    area_.queue_draw();
}

void SourceText::selectAll() {
    select(0, text_.size());
}

void SourceText::copySelection() {
    if (selectionStart() == selectionEnd()) return;
    Gtk::Clipboard::get()->set_text(selectedText());
}

} // namespace zendrel
