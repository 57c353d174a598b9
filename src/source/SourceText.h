#pragma once

#include "SourceLines.h"

#include <cstddef>
#include <optional>
#include <string>

#include <gdkmm/rectangle.h>
#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrollbar.h>
#include <pangomm/layout.h>

namespace zendrel {

class SourceText;

// The surface the text is drawn on and the one that takes the focus; a type of its own, so
// that assistive technology reads it as the text it shows.
class SourceArea : public Gtk::DrawingArea {
  public:
    explicit SourceArea(SourceText& owner);
    SourceText& owner;
};

// A read-only text box with both scroll bars and no wrapping, made for page sources that
// are one line of megabytes: it lays out only the characters in view, so showing and
// scrolling cost the same for any length. The keyboard moves a caret through it; the whole
// text can be selected and copied.
class SourceText : public Gtk::Grid {
  public:
    SourceText();

    void setText(std::string text);
    const std::string& text() const { return lines_.text(); }
    const SourceLines& lines() const { return lines_; }

    // The caret and the selection as byte offsets into the text; the selection runs from
    // its anchor to the caret and is empty when both are equal.
    std::size_t caret() const { return cursor_; }
    std::size_t selectionStart() const { return std::min(anchor_, cursor_); }
    std::size_t selectionEnd() const { return std::max(anchor_, cursor_); }
    std::string selectedText() const;
    void select(std::size_t from, std::size_t to);
    void selectAll();
    void copySelection();
    // Moves the caret, keeping the selection's anchor when extending; scrolls it into view.
    void moveCaret(std::size_t to, bool extend = false);

    // Where the character at a byte offset is drawn, in the surface's coordinates, whether
    // in view or not; and the character drawn at a point of the surface, if any.
    Gdk::Rectangle characterBox(std::size_t offset) const;
    std::optional<std::size_t> characterAt(double x, double y) const;

    SourceArea& area() { return area_; }
    Glib::RefPtr<Gtk::Adjustment> vertical() { return vertical_; }
    Glib::RefPtr<Gtk::Adjustment> horizontal() { return horizontal_; }

  private:
    void measure();
    void updateScrolling();
    void scrollToCaret();
    std::size_t lineAt(double y) const;
    std::size_t offsetAt(double x, double y) const;
    std::size_t pageLines() const;
    void setSelection(std::size_t anchor, std::size_t cursor);

    bool onDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    void drawSelection(const Cairo::RefPtr<Cairo::Context>& cr, std::size_t index, double y);
    void drawCaret(const Cairo::RefPtr<Cairo::Context>& cr);
    bool onButtonPress(GdkEventButton* event);
    bool onMotion(GdkEventMotion* event);
    bool onScroll(GdkEventScroll* event);
    bool onKeyPress(GdkEventKey* event);
    // Where a caret key takes the caret, or nothing for other keys.
    std::optional<std::size_t> caretKeyTarget(guint key, bool control);

    SourceArea area_{*this};
    Glib::RefPtr<Gtk::Adjustment> vertical_ = Gtk::Adjustment::create(0, 0, 0);
    Glib::RefPtr<Gtk::Adjustment> horizontal_ = Gtk::Adjustment::create(0, 0, 0);
    Gtk::Scrollbar verticalBar_{vertical_, Gtk::ORIENTATION_VERTICAL};
    Gtk::Scrollbar horizontalBar_{horizontal_, Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Menu contextMenu_;
    Gtk::MenuItem copyItem_{"_Copy", true}, selectAllItem_{"Select _All", true};

    SourceLines lines_;
    Glib::RefPtr<Pango::Layout> layout_; // in the text box's font
    double charWidth_ = 8, lineHeight_ = 16;
    std::size_t anchor_ = 0, cursor_ = 0;
    std::optional<std::size_t> wantedColumn_; // kept while the caret moves up and down
    bool dragging_ = false;
};

} // namespace zendrel
