// The caret and the selection of the source text box, and the keys that move them.
#include "SourceText.h"
#include "SourceTextAccessible.h"

#include <algorithm>

#include <gdk/gdkkeysyms.h>
#include <gtkmm/clipboard.h>

namespace zendrel {

bool SourceText::onKeyPress(GdkEventKey* event) {
    const bool control = event->state & GDK_CONTROL_MASK;
    const bool shift = event->state & GDK_SHIFT_MASK;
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
    default:
        break;
    }
    const bool vertical = event->keyval == GDK_KEY_Up || event->keyval == GDK_KEY_Down ||
                          event->keyval == GDK_KEY_Page_Up || event->keyval == GDK_KEY_Page_Down;
    const std::optional<std::size_t> target = caretKeyTarget(event->keyval, control);
    if (!target) return false;
    if (!vertical) wantedColumn_.reset();
    moveCaret(*target, shift);
    return true;
}

// Left and Right step over a line end whole, so that the caret never stands inside CR LF;
// Up, Down and the page keys keep the column the caret had when it began to move up or down.
std::optional<std::size_t> SourceText::caretKeyTarget(guint key, bool control) {
    const std::size_t index = lines_.lineOfByte(cursor_);
    const SourceLines::Line& line = lines_.line(index);
    const auto onLine = [&](std::size_t to) {
        if (!wantedColumn_) wantedColumn_ = lines_.columnOf(index, cursor_);
        return lines_.walkTo(to, *wantedColumn_).first;
    };
    const std::size_t last = lines_.lineCount() - 1;
    switch (key) {
    case GDK_KEY_Left:
    case GDK_KEY_KP_Left:
        if (cursor_ == line.begin && index > 0) return lines_.line(index - 1).end;
        return lines_.previousChar(cursor_);
    case GDK_KEY_Right:
    case GDK_KEY_KP_Right:
        if (cursor_ >= line.end) return line.next;
        return lines_.nextChar(cursor_);
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
        return index == 0 ? std::size_t{0} : onLine(index - 1);
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
        return index == last ? lines_.size() : onLine(index + 1);
    case GDK_KEY_Page_Up:
    case GDK_KEY_KP_Page_Up:
        return onLine(index - std::min(index, pageLines()));
    case GDK_KEY_Page_Down:
    case GDK_KEY_KP_Page_Down:
        return onLine(std::min(last, index + pageLines()));
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
        return control ? 0 : line.begin;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
        return control ? lines_.size() : line.end;
    default:
        return std::nullopt;
    }
}

void SourceText::moveCaret(std::size_t to, bool extend) {
    to = std::min(to, lines_.size());
    setSelection(extend ? anchor_ : to, to);
    scrollToCaret();
}

// Every change of the caret or the selection goes through here, so that assistive technology
// hears each one once.
void SourceText::setSelection(std::size_t anchor, std::size_t cursor) {
    const std::size_t wasStart = selectionStart(), wasEnd = selectionEnd(), wasCursor = cursor_;
    anchor_ = std::min(anchor, lines_.size());
    cursor_ = std::min(cursor, lines_.size());
    area_.queue_draw();
    const bool wasEmpty = wasStart == wasEnd, isEmpty = selectionStart() == selectionEnd();
    if (!(wasEmpty && isEmpty) && (wasStart != selectionStart() || wasEnd != selectionEnd()))
        announceSelection(area_);
    if (wasCursor != cursor_) announceCaret(area_, lines_.charOfByte(cursor_));
}

void SourceText::scrollToCaret() {
    const std::size_t index = lines_.lineOfByte(cursor_);
    const Gdk::Rectangle box = characterBox(cursor_);
    const double height = area_.get_allocated_height(), width = area_.get_allocated_width();
    if (box.get_y() < 0)
        vertical_->set_value(vertical_->get_value() + box.get_y());
    else if (box.get_y() + box.get_height() > height)
        vertical_->set_value(vertical_->get_value() + box.get_y() + box.get_height() - height);
    // Sideways by a quarter of the view at a time, so that the view does not creep.
    const double step = std::max(charWidth_, width / 4);
    if (box.get_x() < 0)
        horizontal_->set_value(std::max(0.0, horizontal_->get_value() + box.get_x() - step));
    else if (box.get_x() + box.get_width() > width)
        horizontal_->set_value(horizontal_->get_value() + box.get_x() + box.get_width() - width +
                               step);
    if (lines_.columnOf(index, cursor_) == 0) horizontal_->set_value(0);
}

std::string SourceText::selectedText() const {
    return text().substr(selectionStart(), selectionEnd() - selectionStart());
}

void SourceText::select(std::size_t from, std::size_t to) {
    setSelection(from, to);
}

void SourceText::selectAll() {
    setSelection(0, lines_.size());
}

void SourceText::copySelection() {
    if (selectionStart() == selectionEnd()) return;
    Gtk::Clipboard::get()->set_text(selectedText());
}

} // namespace zendrel
