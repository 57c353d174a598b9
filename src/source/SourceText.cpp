/*
 * Draws a long text without wrapping and turns mouse, wheel and scroll bar input into caret,
 * selection and view changes. A place in the text has three forms: a byte offset for the caret and
 * selection, a line and column from lines_, and pixels worked out from the cell size, the margin
 * and the scroll values. lineAt and offsetAt go from pixels to text and characterBox goes back, so
 * they must share one formula or clicks would miss what is drawn. measure sets the cell size, and
 * updateScrolling has to follow a change of text, cell size or area size. Handlers change state
 * and queue a redraw, and onDraw reads that state afresh.
 */
#include "SourceText.h"

#include "SourceTextAccessible.h"

#include <algorithm>
#include <cmath>

#include <gtkmm/clipboard.h>

namespace zendrel {
namespace {

constexpr double margin = 2;
constexpr const char* fontName = "Monospace 10"; // fixed width, so columns line up

} // namespace

// The type name given to ObjectBase registers a GObject class for this surface, so the accessible
// type set on the class does not reach other drawing areas. The SourceText is still under
// construction here, so its reference may be stored but not used.
SourceArea::SourceArea(SourceText& text) : Glib::ObjectBase("ZendrelSourceArea"), owner(text) {
    gtk_widget_class_set_accessible_type(GTK_WIDGET_GET_CLASS(gobj()), sourceTextAccessibleType());
}

SourceText::SourceText() {
    area_.set_hexpand(true);
    area_.set_vexpand(true);
    // A drawing area takes neither the focus nor these events unless asked to; the key, drag and
    // wheel handlers below depend on both.
    area_.set_can_focus(true);
    area_.add_events(Gdk::BUTTON_PRESS_MASK | Gdk::BUTTON_RELEASE_MASK | Gdk::POINTER_MOTION_MASK |
                     Gdk::SCROLL_MASK | Gdk::SMOOTH_SCROLL_MASK | Gdk::KEY_PRESS_MASK |
                     Gdk::FOCUS_CHANGE_MASK);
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
    // The scroll page is the area's own size, so a resize has to set it again.
    area_.signal_size_allocate().connect([this](Gtk::Allocation&) { updateScrolling(); });
    area_.signal_style_updated().connect([this] { measure(); });
    // The caret shows only while the box has the focus.
    area_.signal_focus_in_event().connect([this](GdkEventFocus*) {
        area_.queue_draw();
        return false;
    });
    area_.signal_focus_out_event().connect([this](GdkEventFocus*) {
        area_.queue_draw();
        return false;
    });
    vertical_->signal_value_changed().connect([this] { area_.queue_draw(); });
    horizontal_->signal_value_changed().connect([this] { area_.queue_draw(); });

    copyItem_.signal_activate().connect([this] { copySelection(); });
    selectAllItem_.signal_activate().connect([this] { selectAll(); });
    contextMenu_.append(copyItem_);
    contextMenu_.append(selectAllItem_);
    contextMenu_.show_all();
    contextMenu_.attach_to_widget(area_);
    // This first call creates layout_, which onDraw uses without a check.
    measure();
}

// Assistive technology hears the old text go while it can still read it, then the new one.
void SourceText::setText(std::string text) {
    // Noted before the fields are reset, so that only a real change is announced.
    const bool caretMoved = cursor_ != 0, selectionGone = anchor_ != cursor_;
    announceDeleted(area_, lines_.charCount());
    lines_.assign(std::move(text));
    // The old offsets may lie past the end of the new text, so both go to 0 before a listener can
    // ask for them.
    anchor_ = cursor_ = 0;
    wantedColumn_.reset();
    announceInserted(area_, lines_.charCount());
    if (selectionGone) announceSelection(area_);
    if (caretMoved) announceCaret(area_, 0);
    vertical_->set_value(0);
    horizontal_->set_value(0);
    updateScrolling();
    area_.queue_draw();
}

// One layout in the text box's font serves every draw; it is made again when the style, and
// with it the toolkit's text settings, changes.
void SourceText::measure() {
    // Ten characters are measured together to keep fractions of a pixel: 83 pixels give 8.3 a
    // column, where a rounded 8 would be 30 pixels off by column 100. The height is kept at 1 or
    // more because lineAt divides by it.
    layout_ = area_.create_pango_layout("MMMMMMMMMM");
    layout_->set_font_description(Pango::FontDescription(fontName));
    int width = 0, height = 0;
    layout_->get_pixel_size(width, height);
    charWidth_ = width / 10.0;
    lineHeight_ = std::max(1, height);
    updateScrolling();
    area_.queue_draw();
}

// The range is the text's size in pixels: 100 lines of 16 give 1602. A page step is the view less
// one line, so that one line stays in sight. Sideways there is one extra column for the caret
// place after the widest line: 100 columns of 8 give 812.
void SourceText::updateScrolling() {
    const double pageHeight = area_.get_allocated_height();
    const double pageWidth = area_.get_allocated_width();
    vertical_->configure(vertical_->get_value(), 0,
                         static_cast<double>(lines_.lineCount()) * lineHeight_ + margin,
                         lineHeight_, std::max(lineHeight_, pageHeight - lineHeight_), pageHeight);
    horizontal_->configure(
        horizontal_->get_value(), 0,
        static_cast<double>(lines_.widest()) * charWidth_ + 2 * margin + charWidth_, charWidth_ * 4,
        std::max(charWidth_, pageWidth - charWidth_ * 4), pageWidth);
}

// With lines of 16 and no scrolling, y 40 gives 38 / 16, so row 2. Points above or below the text
// go to the first or last line. lineCount() must be at least 1, or the subtraction would wrap to a
// huge index.
std::size_t SourceText::lineAt(double y) const {
    const double row = std::floor((y + vertical_->get_value() - margin) / lineHeight_);
    if (row < 0) return 0;
    return std::min(static_cast<std::size_t>(row), lines_.lineCount() - 1);
}

// The caret place nearest to a point: between the characters there.
std::size_t SourceText::offsetAt(double x, double y) const {
    // With columns of 8 and no scrolling, x 13 rounds to column 1 and x 15 to column 2. The sign
    // is tested before the cast, since a negative double has no defined unsigned value.
    const double column = std::round((x + horizontal_->get_value() - margin) / charWidth_);
    return lines_.walkTo(lineAt(y), column < 0 ? 0 : static_cast<std::size_t>(column)).first;
}

// A view of 400 pixels with lines of 16 holds 25, so a page key moves by 24. The result is at
// least 1, so the keys still move in a tiny box.
std::size_t SourceText::pageLines() const {
    const auto lines = static_cast<std::size_t>(area_.get_allocated_height() / lineHeight_);
    return std::max<std::size_t>(1, lines > 1 ? lines - 1 : 1);
}

// The box may lie outside the surface, even at negative places; scrollToCaret takes its scroll
// distance from that. The position rounds down and the width up: column 3 at 8.3 a column starts
// at 26 and is 9 wide.
Gdk::Rectangle SourceText::characterBox(std::size_t offset) const {
    const std::size_t index = lines_.lineOfByte(offset);
    const SourceLines::Line& line = lines_.line(index);
    const std::size_t column = lines_.columnOf(index, offset);
    // A line end is as wide as one column, like the place the caret takes there.
    const std::size_t width =
        offset < line.end ? SourceLines::widthOf(lines_.glyphAt(offset).code, column) : 1;
    const double x = margin + static_cast<double>(column) * charWidth_ - horizontal_->get_value();
    const double y = margin + static_cast<double>(index) * lineHeight_ - vertical_->get_value();
    return Gdk::Rectangle(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)),
                          static_cast<int>(std::ceil(static_cast<double>(width) * charWidth_)),
                          static_cast<int>(lineHeight_));
}

// Unlike offsetAt, this rounds the column down and gives nothing outside the text: with columns of
// 8, x 15 is on the character in column 1, though the nearest caret place is column 2.
std::optional<std::size_t> SourceText::characterAt(double x, double y) const {
    if (x < 0 || y < 0 || x >= area_.get_allocated_width() || y >= area_.get_allocated_height())
        return std::nullopt;
    const double row = std::floor((y + vertical_->get_value() - margin) / lineHeight_);
    if (row < 0 || row >= static_cast<double>(lines_.lineCount())) return std::nullopt;
    const auto index = static_cast<std::size_t>(row);
    const double column = std::floor((x + horizontal_->get_value() - margin) / charWidth_);
    if (column < 0) return std::nullopt;
    const auto [offset, start] = lines_.walkTo(index, static_cast<std::size_t>(column));
    if (offset >= lines_.line(index).end) return std::nullopt; // past the line's end
    return offset;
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
    // Scrolled by 100 with columns of 8, the first column is 98 / 8, so 12. Unscrolled, the margin
    // makes the quotient negative, and max keeps it from being cast.
    const auto firstColumn =
        static_cast<std::size_t>(std::max(0.0, std::floor((left - margin) / charWidth_)));
    // The spare columns cover characters cut by the view's edges: 200 pixels with columns of 8 ask
    // for 27.
    const auto shownColumns = static_cast<std::size_t>(std::ceil(width / charWidth_)) + 2;
    const Gdk::RGBA ink = style->get_color(style->get_state());

    for (std::size_t index = first; index <= last && index < lines_.lineCount(); ++index) {
        const double y = margin + static_cast<double>(index) * lineHeight_ - top;
        // Comes before the text, so that the ink lies on top, and before the skip below, so that
        // an empty line still shows its selected line end.
        drawSelection(cr, index, y);
        if (firstColumn >= lines_.line(index).columns) continue;
        const auto [shown, column] = lines_.shown(index, firstColumn, shownColumns);
        layout_->set_text(shown);
        cr->set_source_rgba(ink.get_red(), ink.get_green(), ink.get_blue(), ink.get_alpha());
        // The piece is placed by the column that shown() returned, not by the one asked for.
        cr->move_to(margin + static_cast<double>(column) * charWidth_ - left, y);
        layout_->show_in_cairo_context(cr);
    }
    if (area_.has_focus()) drawCaret(cr);
    return true;
}

// The selection on a line, its line end included.
void SourceText::drawSelection(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index,
                               double y) {
    const SourceLines::Line& line = lines_.line(index);
    const std::size_t selectedFrom = selectionStart(), selectedTo = selectionEnd();
    if (selectedFrom >= selectedTo || selectedFrom >= std::max(line.next, line.begin + 1) ||
        selectedTo <= line.begin)
        return;
    const std::size_t from = lines_.columnOf(index, std::max(selectedFrom, line.begin));
    // A selection that runs past the line's end gets one more column: a line of 5 columns selected
    // with its line end is painted 6 wide.
    const std::size_t to =
        selectedTo > line.end ? line.columns + 1 : lines_.columnOf(index, selectedTo);
    Gdk::RGBA selected;
    // A theme need not define this color; a fixed blue serves then.
    if (!area_.get_style_context()->lookup_color("theme_selected_bg_color", selected))
        selected.set_rgba(0.2, 0.4, 0.8);
    cr->set_source_rgba(selected.get_red(), selected.get_green(), selected.get_blue(), 0.45);
    cr->rectangle(margin + static_cast<double>(from) * charWidth_ - horizontal_->get_value(), y,
                  static_cast<double>(to - from) * charWidth_, lineHeight_);
    cr->fill();
}

void SourceText::drawCaret(const Cairo::RefPtr<Cairo::Context>& cr) {
    const Gdk::Rectangle box = characterBox(cursor_);
    const Gdk::RGBA ink = area_.get_style_context()->get_color(area_.get_state_flags());
    cr->set_source_rgba(ink.get_red(), ink.get_green(), ink.get_blue(), ink.get_alpha());
    cr->rectangle(box.get_x(), box.get_y(), 1, box.get_height());
    cr->fill();
}

bool SourceText::onButtonPress(GdkEventButton* event) {
    area_.grab_focus();
    if (event->button == 3) {
        // The menu leaves the selection as it is, and Copy is greyed out when there is nothing to
        // copy.
        copyItem_.set_sensitive(selectionStart() < selectionEnd());
        contextMenu_.popup_at_pointer(reinterpret_cast<GdkEvent*>(event));
        return true;
    }
    if (event->button != 1) return false;
    wantedColumn_.reset();
    const std::size_t at = offsetAt(event->x, event->y);
    // With Shift the old anchor stays and the selection stretches to the click; otherwise both
    // ends meet there and the selection is emptied. A later drag moves only the caret end.
    setSelection((event->state & GDK_SHIFT_MASK) ? anchor_ : at, at);
    dragging_ = true;
    return true;
}

bool SourceText::onMotion(GdkEventMotion* event) {
    if (!dragging_) return false;
    // A point above or below the view maps to a line out of sight, or to the first or last line,
    // so a drag may leave the surface.
    setSelection(anchor_, offsetAt(event->x, event->y));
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
    // Shift turns a vertical wheel into sideways scrolling. One wheel step is 3 lines or 6
    // columns, and the adjustments keep the result within their range.
    if (event->state & GDK_SHIFT_MASK) std::swap(dx, dy);
    vertical_->set_value(vertical_->get_value() + dy * lineHeight_ * 3);
    horizontal_->set_value(horizontal_->get_value() + dx * charWidth_ * 6);
    return true;
}

} // namespace zendrel
