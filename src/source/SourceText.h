#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <gtkmm/adjustment.h>
#include <gtkmm/drawingarea.h>
#include <gtkmm/grid.h>
#include <gtkmm/menu.h>
#include <gtkmm/menuitem.h>
#include <gtkmm/scrollbar.h>
#include <pangomm/layout.h>

namespace zendrel {

// A read-only text box with both scroll bars and no wrapping, made for page sources that
// are one line of megabytes: it lays out only the characters in view, so showing and
// scrolling cost the same for any length. The whole text can be selected and copied.
class SourceText : public Gtk::Grid {
  public:
    SourceText();

    void setText(std::string text);
    const std::string& text() const { return text_; }

    // The selection as byte offsets into the text; empty when both are equal.
    std::size_t selectionStart() const { return std::min(anchor_, cursor_); }
    std::size_t selectionEnd() const { return std::max(anchor_, cursor_); }
    std::string selectedText() const;
    void select(std::size_t from, std::size_t to);
    void selectAll();
    void copySelection();

    Gtk::DrawingArea& area() { return area_; }
    Glib::RefPtr<Gtk::Adjustment> vertical() { return vertical_; }
    Glib::RefPtr<Gtk::Adjustment> horizontal() { return horizontal_; }

  private:
    struct Line {
        std::size_t begin, end; // the line's characters, without its line end
        std::size_t columns;
        bool simple; // ASCII without tabs or control characters: one byte a column
    };

    void indexLines();
    void measure();
    void updateScrolling();
    std::size_t lineAt(double y) const;
    std::size_t offsetAt(double x, double y) const;
    // Walks line to the first character at or after column; returns its byte offset and
    // the column where that character starts.
    std::pair<std::size_t, std::size_t> walkTo(const Line& line, std::size_t column) const;
    std::size_t columnOf(const Line& line, std::size_t offset) const;

    bool onDraw(const Cairo::RefPtr<Cairo::Context>& cr);
    bool onButtonPress(GdkEventButton* event);
    bool onMotion(GdkEventMotion* event);
    bool onScroll(GdkEventScroll* event);
    bool onKeyPress(GdkEventKey* event);

    Gtk::DrawingArea area_;
    Glib::RefPtr<Gtk::Adjustment> vertical_ = Gtk::Adjustment::create(0, 0, 0);
    Glib::RefPtr<Gtk::Adjustment> horizontal_ = Gtk::Adjustment::create(0, 0, 0);
    Gtk::Scrollbar verticalBar_{vertical_, Gtk::ORIENTATION_VERTICAL};
    Gtk::Scrollbar horizontalBar_{horizontal_, Gtk::ORIENTATION_HORIZONTAL};
    Gtk::Menu contextMenu_;
    Gtk::MenuItem copyItem_{"_Copy", true}, selectAllItem_{"Select _All", true};

    std::string text_;
    std::vector<Line> lines_;
    std::size_t widest_ = 0;
    Glib::RefPtr<Pango::Layout> layout_; // in the text box's font
    double charWidth_ = 8, lineHeight_ = 16;
    std::size_t anchor_ = 0, cursor_ = 0;
    bool dragging_ = false;
};

} // namespace zendrel
