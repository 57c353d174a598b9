/*
 * Makes the source text box readable through ATK by giving its surface an accessible type that
 * implements AtkText. A call from ATK finds the box with boxOf, turns character offsets into the
 * box's byte offsets, and turns the answer back into characters. The accessible keeps no copy of
 * the text or caret, so answers follow the box's present state, and once the surface is gone they
 * are empty, zero or a failure. News goes the other way through the announce functions, which emit
 * ATK signals on the surface's accessible.
 */
#include "SourceTextAccessible.h"

#include "GOwned.h"

#include "SourceText.h"
#include "TextBoundaries.h"

#include <algorithm>
#include <climits>

#include <gtk/gtk-a11y.h>

namespace zendrel {
namespace {

// GObject needs the parent struct to come first in both the instance and the class. Neither adds a
// field, since the state lives in the box.
struct Accessible {
    GtkWidgetAccessible parent;
};
struct AccessibleClass {
    GtkWidgetAccessibleClass parent;
};

// The box whose surface the accessible stands for; none once the surface is gone.
SourceText* boxOf(AtkText* text) {
    GtkWidget* widget = gtk_accessible_get_widget(GTK_ACCESSIBLE(text));
    auto* area = widget ? dynamic_cast<SourceArea*>(Glib::wrap(widget)) : nullptr;
    return area ? &area->owner : nullptr;
}

// ATK counts in gint, so a larger offset is held at INT_MAX instead of turning negative.
gint toAtk(std::size_t offset) {
    return static_cast<gint>(std::min<std::size_t>(offset, INT_MAX));
}

// ATK's offsets are characters; a negative one or one past the end stands for the end.
std::size_t fromAtk(const SourceLines& lines, gint offset) {
    if (offset < 0) return lines.charCount();
    return std::min(static_cast<std::size_t>(offset), lines.charCount());
}

// Takes character offsets and returns a new string that the caller frees. A range that runs
// backwards gives an empty string: from 5 to 3 is read as 5 to 5.
gchar* copyChars(const SourceLines& lines, std::size_t from, std::size_t to) {
    const std::size_t begin = lines.byteOfChar(from), end = lines.byteOfChar(std::max(from, to));
    return g_strndup(lines.text().data() + begin, end - begin);
}

// An end of -1 means the text's end, so 0 and -1 fetch the whole text. Even the empty answer is
// allocated, because the caller frees what it gets.
gchar* getText(AtkText* text, gint start, gint end) {
    const SourceText* box = boxOf(text);
    if (!box) return g_strdup("");
    return copyChars(box->lines(), fromAtk(box->lines(), start), fromAtk(box->lines(), end));
}

gchar* pieceText(AtkText* text, Piece piece, gint offset, AtkTextBoundary boundary, gint* start,
                 gint* end) {
    *start = *end = 0;
    const SourceText* box = boxOf(text);
    if (!box) return g_strdup("");
    // Indexed by the value of AtkTextBoundary, so the order must match that enum.
    static constexpr Boundary kinds[] = {
        Boundary::Char,        Boundary::WordStart, Boundary::WordEnd, Boundary::SentenceStart,
        Boundary::SentenceEnd, Boundary::LineStart, Boundary::LineEnd};
    // A negative value becomes a huge index in the cast, so the single test below catches both
    // ends.
    const auto kind = static_cast<std::size_t>(boundary);
    if (kind >= std::size(kinds)) return g_strdup("");
    // The range comes back in characters, ready for ATK and copyChars alike.
    const TextRange range =
        pieceAround(box->lines(), kinds[kind], piece, fromAtk(box->lines(), offset));
    *start = toAtk(range.begin);
    *end = toAtk(range.end);
    return copyChars(box->lines(), range.begin, range.end);
}

// For "one two" at offset 5 with word starts, the piece before is 0 to 4, the piece at the offset
// is 4 to 7, and the piece after is empty at 7.
gchar* getTextBefore(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return pieceText(text, Piece::Before, offset, boundary, start, end);
}
gchar* getTextAt(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return pieceText(text, Piece::At, offset, boundary, start, end);
}
gchar* getTextAfter(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start, gint* end) {
    return pieceText(text, Piece::After, offset, boundary, start, end);
}

// By granularity: the piece that holds the offset. Lines do not wrap, so a paragraph is a line.
gchar* getStringAt(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                   gint* end) {
    // Indexed by the value of AtkTextGranularity. The start kinds are used because their pieces
    // begin at or before the offset and end after it.
    static constexpr AtkTextBoundary boundaries[] = {
        ATK_TEXT_BOUNDARY_CHAR, ATK_TEXT_BOUNDARY_WORD_START, ATK_TEXT_BOUNDARY_SENTENCE_START,
        ATK_TEXT_BOUNDARY_LINE_START, ATK_TEXT_BOUNDARY_LINE_START};
    const auto index = static_cast<std::size_t>(granularity);
    if (index >= std::size(boundaries)) {
        *start = *end = 0;
        return g_strdup("");
    }
    return pieceText(text, Piece::At, offset, boundaries[index], start, end);
}

// An offset outside the text gives 0 here instead of standing for the end, where there is no
// character to read.
gunichar getCharacterAt(AtkText* text, gint offset) {
    const SourceText* box = boxOf(text);
    if (!box || offset < 0 || static_cast<std::size_t>(offset) >= box->lines().charCount())
        return 0;
    return box->lines().glyphAt(box->lines().byteOfChar(static_cast<std::size_t>(offset))).code;
}

gint getCharacterCount(AtkText* text) {
    const SourceText* box = boxOf(text);
    return box ? toAtk(box->lines().charCount()) : 0;
}

// The box keeps its caret in bytes: behind a single two-byte character it stands at byte 2, which
// ATK has to hear as 1.
gint getCaretOffset(AtkText* text) {
    const SourceText* box = boxOf(text);
    return box ? toAtk(box->lines().charOfByte(box->caret())) : 0;
}

// moveCaret drops any selection, scrolls the caret into view and announces the move.
gboolean setCaretOffset(AtkText* text, gint offset) {
    SourceText* box = boxOf(text);
    if (!box) return FALSE;
    box->moveCaret(box->lines().byteOfChar(fromAtk(box->lines(), offset)));
    return TRUE;
}

gint getSelectionCount(AtkText* text) {
    const SourceText* box = boxOf(text);
    return box && box->selectionStart() < box->selectionEnd() ? 1 : 0;
}

// With no selection, or a number other than 0, the result is null and both offsets are 0.
gchar* getSelection(AtkText* text, gint number, gint* start, gint* end) {
    *start = *end = 0;
    const SourceText* box = boxOf(text);
    if (!box || number != 0 || box->selectionStart() == box->selectionEnd()) return nullptr;
    *start = toAtk(box->lines().charOfByte(box->selectionStart()));
    *end = toAtk(box->lines().charOfByte(box->selectionEnd()));
    return g_strdup(box->selectedText().c_str());
}

// The box has one selection at most.
gboolean setSelection(AtkText* text, gint number, gint start, gint end) {
    SourceText* box = boxOf(text);
    if (!box || number != 0) return FALSE;
    const SourceLines& lines = box->lines();
    // The start becomes the anchor and the end the caret, so 8 and 3 select 3 to 8 with the caret
    // at 3. Equal offsets leave the selection empty. The view does not scroll.
    box->select(lines.byteOfChar(fromAtk(lines, start)), lines.byteOfChar(fromAtk(lines, end)));
    return TRUE;
}

// Refused while a selection exists, since a second one could only replace it. With the surface
// gone the count is 0 too, and setSelection then returns FALSE.
gboolean addSelection(AtkText* text, gint start, gint end) {
    return getSelectionCount(text) == 0 && setSelection(text, 0, start, end);
}

gboolean removeSelection(AtkText* text, gint number) {
    SourceText* box = boxOf(text);
    if (!box || number != 0 || box->selectionStart() == box->selectionEnd()) return FALSE;
    // Both ends collapse onto the caret, so it stays in place and only the selection change is
    // announced.
    box->select(box->caret(), box->caret());
    return TRUE;
}

void getCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
    *x = *y = *width = *height = 0;
    const SourceText* box = boxOf(text);
    if (!box) return;
    const Gdk::Rectangle place =
        box->characterBox(box->lines().byteOfChar(fromAtk(box->lines(), offset)));
    gint left = 0, top = 0;
    // characterBox is relative to the surface, so the surface's own origin in the requested
    // coordinates is added: a surface at 100, 50 and a character at 26, 34 give 126, 84.
    atk_component_get_extents(ATK_COMPONENT(text), &left, &top, nullptr, nullptr, coords);
    *x = left + place.get_x();
    *y = top + place.get_y();
    *width = place.get_width();
    *height = place.get_height();
}

// The reverse of getCharacterExtents: the surface's origin is subtracted before the box is asked.
// The answer is -1 where no character is drawn, such as past a line's end.
gint getOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
    const SourceText* box = boxOf(text);
    if (!box) return -1;
    gint left = 0, top = 0;
    atk_component_get_extents(ATK_COMPONENT(text), &left, &top, nullptr, nullptr, coords);
    const auto at = box->characterAt(x - left, y - top);
    return at ? toAtk(box->lines().charOfByte(*at)) : -1;
}

void initializeText(AtkTextIface* iface) {
    iface->get_text = getText;
    iface->get_text_before_offset = getTextBefore;
    iface->get_text_at_offset = getTextAt;
    iface->get_text_after_offset = getTextAfter;
    iface->get_string_at_offset = getStringAt;
    iface->get_character_at_offset = getCharacterAt;
    iface->get_character_count = getCharacterCount;
    iface->get_caret_offset = getCaretOffset;
    iface->set_caret_offset = setCaretOffset;
    iface->get_n_selections = getSelectionCount;
    iface->get_selection = getSelection;
    iface->add_selection = addSelection;
    iface->remove_selection = removeSelection;
    iface->set_selection = setSelection;
    iface->get_character_extents = getCharacterExtents;
    iface->get_offset_at_point = getOffsetAtPoint;
}

// Set once when the class is initialized, before an instance can exist; the overrides below call
// the parent's versions through it.
gpointer parentClass = nullptr;

void initialize(AtkObject* object, gpointer data) {
    // The parent goes first, because it ties the accessible to its widget; the role set afterwards
    // then stands.
    ATK_OBJECT_CLASS(parentClass)->initialize(object, data);
    object->role = ATK_ROLE_TEXT;
    atk_object_set_name(object, sourceTextName);
}

AtkStateSet* refStateSet(AtkObject* object) {
    // The parent hands over a reference to the set, which is passed on to the caller and so not
    // released here.
    AtkStateSet* states = ATK_OBJECT_CLASS(parentClass)->ref_state_set(object);
    atk_state_set_remove_state(states, ATK_STATE_EDITABLE);
    atk_state_set_remove_state(states, ATK_STATE_SINGLE_LINE);
    // An accessible that has lost its widget must not claim to be a readable text, so these states
    // are added only while the widget exists.
    if (gtk_accessible_get_widget(GTK_ACCESSIBLE(object))) {
        atk_state_set_add_state(states, ATK_STATE_READ_ONLY);
        atk_state_set_add_state(states, ATK_STATE_MULTI_LINE);
        atk_state_set_add_state(states, ATK_STATE_SELECTABLE_TEXT);
    }
    return states;
}

void initializeClass(gpointer type, gpointer) {
    parentClass = g_type_class_peek_parent(type);
    AtkObjectClass* atk = ATK_OBJECT_CLASS(type);
    atk->initialize = initialize;
    atk->ref_state_set = refStateSet;
}

// The values pass through C varargs unchecked, so their types must be exactly those of the signal:
// gint, not size_t. The accessible belongs to the widget and is not released here.
void emit(Gtk::Widget& area, const char* signal, auto... values) {
    g_signal_emit_by_name(gtk_widget_get_accessible(area.gobj()), signal, values...);
}

} // namespace

// The static local registers the type on the first call only, as GObject refuses a second type of
// the same name.
GType sourceTextAccessibleType() {
    static const GType type =
        registerStaticType<Accessible, AccessibleClass, AtkTextIface, initializeText>(
            GTK_TYPE_WIDGET_ACCESSIBLE, "ZendrelSourceTextAccessible", initializeClass,
            ATK_TYPE_TEXT);
    return type;
}

void announceCaret(Gtk::Widget& area, std::size_t offset) {
    emit(area, "text-caret-moved", toAtk(offset));
}

// The signal carries no range; a listener asks for the selection itself, so the box must already
// hold the new one.
void announceSelection(Gtk::Widget& area) {
    emit(area, "text-selection-changed");
}

// Reports the whole text as removed from offset 0, and must run while the box still holds it. An
// empty text is not announced.
void announceDeleted(Gtk::Widget& area, std::size_t chars) {
    if (chars > 0) emit(area, "text-changed::delete", gint{0}, toAtk(chars));
}

// Must run once the box holds the new text. Replacing 10 characters with none sends only the
// deletion.
void announceInserted(Gtk::Widget& area, std::size_t chars) {
    if (chars > 0) emit(area, "text-changed::insert", gint{0}, toAtk(chars));
}

} // namespace zendrel
