#pragma once

// What assistive technology reads of the source text box: a read-only multi-line text whose
// characters, pieces, caret, selection and places on screen come from the box itself.
#include <cstddef>

#include <gtk/gtk.h>
#include <gtkmm/widget.h>

namespace zendrel {

// The accessible type of the box's drawing surface.
GType sourceTextAccessibleType();

// The name the box is read by.
inline constexpr const char* sourceTextName = "Page source";

// What the box tells assistive technology when it changes; offsets in characters.
void announceCaret(Gtk::Widget& area, std::size_t offset);
void announceSelection(Gtk::Widget& area);
void announceDeleted(Gtk::Widget& area, std::size_t chars);
void announceInserted(Gtk::Widget& area, std::size_t chars);

} // namespace zendrel
