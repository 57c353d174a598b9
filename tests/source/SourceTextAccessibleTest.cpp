// The source text box as assistive technology reads it through ATK, in characters.
#include "SourceTextAccessible.h"
#include "Gui.h"
#include "TextBoundaries.h"
#include "TextDecode.h"
#include "frmSource.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace zendrel {
namespace {

using namespace std::chrono_literals;

// Takes ownership of a string that ATK or GLib allocated and frees it once copied. Null becomes
// "<null>", so that a call which returned nothing can't pass for one that returned an empty text.
std::string owned(gchar* text) {
    std::string copy = text ? text : "<null>";
    g_free(text);
    return copy;
}

// Screen readers still read pieces by the boundaries these calls name.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::string pieceOf(AtkText* text, Piece piece, gint offset, AtkTextBoundary boundary, gint& start,
                    gint& end) {
    // The three ATK calls share one signature, so a single function pointer serves them all. They
    // fill start and end with the piece's range in characters.
    const auto call = piece == Piece::Before ? atk_text_get_text_before_offset
                      : piece == Piece::At   ? atk_text_get_text_at_offset
                                             : atk_text_get_text_after_offset;
    return owned(call(text, offset, boundary, &start, &end));
}
#pragma GCC diagnostic pop

// The signals the text's accessible sent, in order, as "name(arguments)".
class Heard {
  public:
    // The handlers get this object's address as their user data, so it has to stay where it is
    // while connected.
    explicit Heard(AtkObject* object) : object_(object) {
        ids_[0] = g_signal_connect(object, "text-caret-moved", G_CALLBACK(caret), this);
        ids_[1] = g_signal_connect(object, "text-selection-changed", G_CALLBACK(selection), this);
        // Connected without a detail, this handler hears both text-changed::insert and
        // text-changed::delete; it tells them apart itself.
        ids_[2] = g_signal_connect(object, "text-changed", G_CALLBACK(changed), this);
    }
    // The accessible lives on after a test's listener is gone. A handler left connected would
    // write to a destroyed object at the next signal.
    ~Heard() {
        for (gulong id : ids_)
            g_signal_handler_disconnect(object_, id);
    }
    // Empties the list as it returns it, so each check sees just the signals sent since the one
    // before.
    std::vector<std::string> take() { return std::exchange(events_, {}); }

  private:
    static void caret(AtkObject*, gint offset, Heard* self) {
        self->events_.push_back("caret(" + std::to_string(offset) + ")");
    }
    static void selection(AtkObject*, Heard* self) { self->events_.push_back("selection"); }
    static void changed(AtkObject*, gint position, gint length, Heard* self) {
        // The hint exists only while the signal is being sent. Its detail is the part after the
        // colons, so the event reads "insert(0,14)" or "delete(0,10)".
        const GSignalInvocationHint* hint = g_signal_get_invocation_hint(self->object_);
        self->events_.push_back(std::string(g_quark_to_string(hint->detail)) + "(" +
                                std::to_string(position) + "," + std::to_string(length) + ")");
    }
    AtkObject* object_;
    gulong ids_[3] = {};
    std::vector<std::string> events_;
};

// Shows a real source window for each test and reaches its text in two ways: through the box's own
// methods and through the ATK object of its drawing area. Tests change one side and check the
// other.
class SourceTextAccessibleTest : public ::testing::Test {
  protected:
    SourceTextAccessibleTest() {
        window->show();
        // GTK gives a widget its size some time after show, and until then the width is 1. Screen
        // positions and drawings would be meaningless before that.
        test::waitUntil([&] { return box().get_allocated_width() > 1; });
    }
    SourceText& box() { return window->txtSource; }
    // The widget owns its accessible, so the pointer is not released here and is good only as long
    // as the window.
    AtkObject* accessible() { return gtk_widget_get_accessible(GTK_WIDGET(box().area().gobj())); }
    AtkText* text() { return ATK_TEXT(accessible()); }
    // A key pressed while the box has the focus, handled before this returns.
    void key(guint keyval, GdkModifierType modifiers = GdkModifierType(0)) {
        GdkEvent* event = gdk_event_new(GDK_KEY_PRESS);
        // gdk_event_free drops a reference to the event's window, so the event needs one of its
        // own. Without it the widget's window would lose a reference with each key.
        event->key.window = GDK_WINDOW(g_object_ref(box().area().get_window()->gobj()));
        event->key.keyval = keyval;
        event->key.state = modifiers;
        event->key.time = GDK_CURRENT_TIME;
        // Goes straight to the widget, past the window's focus handling, so the box receives the
        // key wherever the focus is.
        gtk_widget_event(GTK_WIDGET(box().area().gobj()), event);
        gdk_event_free(event);
    }
    std::string piece(gint offset, AtkTextBoundary boundary, gint& start, gint& end) {
        return pieceOf(text(), Piece::At, offset, boundary, start, end);
    }

    // Members are initialised before the constructor's body runs, so the window already exists
    // when that body shows it.
    std::unique_ptr<frmSource> window = std::make_unique<frmSource>(Glib::RefPtr<Gdk::Pixbuf>());
};

TEST_F(SourceTextAccessibleTest, IsAReadOnlyMultiLineTextWithAName) {
    AtkObject* object = accessible();
    // Stops the test here if the object has no text interface, on which the fixture's other calls
    // depend.
    ASSERT_TRUE(ATK_IS_TEXT(object));
    EXPECT_EQ(atk_object_get_role(object), ATK_ROLE_TEXT);
    EXPECT_STREQ(atk_object_get_name(object), sourceTextName);
    // The caller owns this set and has to release it, as the end of the test does.
    AtkStateSet* states = atk_object_ref_state_set(object);
    for (AtkStateType state : {ATK_STATE_READ_ONLY, ATK_STATE_MULTI_LINE, ATK_STATE_FOCUSABLE,
                               ATK_STATE_SELECTABLE_TEXT, ATK_STATE_VISIBLE, ATK_STATE_SHOWING})
        EXPECT_TRUE(atk_state_set_contains_state(states, state)) << atk_state_type_get_name(state);
    for (AtkStateType state : {ATK_STATE_EDITABLE, ATK_STATE_SINGLE_LINE})
        EXPECT_FALSE(atk_state_set_contains_state(states, state)) << atk_state_type_get_name(state);
    g_object_unref(states);
}

TEST_F(SourceTextAccessibleTest, ReadsTheTextInCharacters) {
    struct Row {
        const char* name;
        std::string shown;
        // In the UTF-8 row the first line takes characters 0 to 6 with its line end, so offset 9
        // lies in the line from 7 to 14. Counted in bytes these numbers would be larger.
        gint lineOffset;         // a character offset inside the line below
        std::string line;        // the line there, with its line end
        gint lineStart, lineEnd; // its place in characters
    } rows[] = {
        {"ASCII", "<p>one</p>\ntwo", 12, "two", 11, 14},
        {"UTF-8 with multi-byte characters", "Zürich\n東京 – ok", 9, "東京 – ok", 7, 14},
        {"tabs", "a\tb\n\tc", 5, "\tc", 4, 6},
        {"CR LF and lone CR", "one\r\ntwo\rthree", 6, "two\r", 5, 9},
        {"inside CR LF", "one\r\ntwo", 4, "one\r\n", 0, 5},
        {"NUL shown as its picture", decodeForDisplay(std::string("a\0b\nc", 5)), 1, "a␀b\n", 0, 4},
        {"empty", "", 0, "", 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same window takes the texts one after another, so each row also checks that nothing
        // of the previous text remains.
        window->SendData(row.shown);
        // With -1 the count stops at the first NUL. That is enough here, because decoding has
        // already turned the NUL of one row into its visible picture.
        const auto count = static_cast<gint>(g_utf8_strlen(row.shown.data(), -1));
        EXPECT_EQ(atk_text_get_character_count(text()), count);
        EXPECT_EQ(owned(atk_text_get_text(text(), 0, -1)), row.shown);
        gint offset = 0;
        // Moves through the string by whole UTF-8 characters while offset counts them, which gives
        // the expected character and piece for each position.
        for (const char* at = row.shown.c_str(); *at; at = g_utf8_next_char(at), ++offset) {
            ASSERT_EQ(atk_text_get_character_at_offset(text(), offset), g_utf8_get_char(at));
            gint start = -1, end = -1;
            ASSERT_EQ(piece(offset, ATK_TEXT_BOUNDARY_CHAR, start, end),
                      std::string(at, static_cast<std::size_t>(g_utf8_next_char(at) - at)));
            ASSERT_EQ(start, offset);
            ASSERT_EQ(end, offset + 1);
        }
        // The offset just behind the last character is answered with 0. For the empty text that is
        // offset 0.
        EXPECT_EQ(atk_text_get_character_at_offset(text(), count), 0u);
        gint start = -1, end = -1;
        EXPECT_EQ(piece(row.lineOffset, ATK_TEXT_BOUNDARY_LINE_START, start, end), row.line);
        EXPECT_EQ(start, row.lineStart);
        EXPECT_EQ(end, row.lineEnd);
        // Cutting one character from each end leaves something to compare only when there are at
        // least three.
        if (count > 2) {
            EXPECT_EQ(owned(atk_text_get_text(text(), 1, count - 1)),
                      owned(g_utf8_substring(row.shown.c_str(), 1, count - 1)));
        }
    }
}

TEST_F(SourceTextAccessibleTest, WordsAndSentencesByCharacter) {
    window->SendData("Grüße aus Köln. Bis bald!");
    gint start = -1, end = -1;
    // Offset 11 is the "ö". Pieces by word start run up to the next word, so this one covers 10 to
    // 16 and includes the full stop and the blank.
    EXPECT_EQ(piece(11, ATK_TEXT_BOUNDARY_WORD_START, start, end), "Köln. ");
    EXPECT_EQ(start, 10);
    EXPECT_EQ(pieceOf(text(), Piece::After, 11, ATK_TEXT_BOUNDARY_WORD_START, start, end), "Bis ");
    // Pieces by word end begin where the last word stopped, so the blank comes first: " aus"
    // covers 5 to 9, before the piece that holds offset 11.
    EXPECT_EQ(pieceOf(text(), Piece::Before, 11, ATK_TEXT_BOUNDARY_WORD_END, start, end), " aus");
    EXPECT_EQ(piece(3, ATK_TEXT_BOUNDARY_SENTENCE_START, start, end), "Grüße aus Köln. ");
    EXPECT_EQ(piece(20, ATK_TEXT_BOUNDARY_SENTENCE_END, start, end), " Bis bald!");
    EXPECT_EQ(end, 25);
    // The newer call by granularity: the piece that holds the offset.
    EXPECT_EQ(
        owned(atk_text_get_string_at_offset(text(), 11, ATK_TEXT_GRANULARITY_WORD, &start, &end)),
        "Köln. ");
    EXPECT_EQ(
        owned(atk_text_get_string_at_offset(text(), 20, ATK_TEXT_GRANULARITY_LINE, &start, &end)),
        "Grüße aus Köln. Bis bald!");
}

TEST_F(SourceTextAccessibleTest, CaretAndSelectionFollowTheBox) {
    window->SendData("zwölf\n東京");
    // Created after the text is set, so the signals of loading it are not in the list.
    Heard heard(accessible());
    EXPECT_EQ(atk_text_get_caret_offset(text()), 0);
    EXPECT_TRUE(atk_text_set_caret_offset(text(), 7));
    // The box counts bytes and ATK characters: "ö" takes two bytes and "東" three, so character 7
    // is byte 10.
    EXPECT_EQ(box().caret(), 10u); // the byte where 京 begins
    EXPECT_EQ(atk_text_get_caret_offset(text()), 7);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"caret(7)"}));

    EXPECT_EQ(atk_text_get_n_selections(text()), 0);
    EXPECT_TRUE(atk_text_add_selection(text(), 2, 4));
    EXPECT_EQ(box().selectedText(), "öl");
    EXPECT_FALSE(atk_text_add_selection(text(), 0, 1)); // the box has one selection only
    gint start = -1, end = -1;
    EXPECT_EQ(owned(atk_text_get_selection(text(), 0, &start, &end)), "öl");
    EXPECT_EQ(start, 2);
    EXPECT_EQ(end, 4);
    // Adding a selection also moves the caret to its end, and the selection is announced before
    // the caret.
    EXPECT_EQ(atk_text_get_caret_offset(text()), 4);
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selection", "caret(4)"}));

    EXPECT_TRUE(atk_text_set_selection(text(), 0, 6, 8));
    EXPECT_EQ(box().selectedText(), "東京");
    EXPECT_TRUE(atk_text_remove_selection(text(), 0));
    EXPECT_EQ(atk_text_get_n_selections(text()), 0);
    // Removing the selection leaves the caret at 8, so it adds a selection signal but no second
    // caret signal.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selection", "caret(8)", "selection"}));

    // Selecting in the box is heard too.
    box().area().grab_focus();
    key(GDK_KEY_a, GDK_CONTROL_MASK);
    EXPECT_EQ(owned(atk_text_get_selection(text(), 0, &start, &end)), "zwölf\n東京");
    // No caret signal here: the caret was already at 8, the end of the text, where selecting
    // everything puts it.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"selection"}));
}

TEST_F(SourceTextAccessibleTest, ANewTextIsHeardAsDeletedThenInserted) {
    window->SendData("first page");
    atk_text_set_caret_offset(text(), 3);
    Heard heard(accessible());
    window->SendData("zweite Seite ü");
    // Lengths are in characters: the old text has 10, the new one 14 although its "ü" takes two
    // bytes. The caret is announced because it goes from 3 back to 0.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"delete(0,10)", "insert(0,14)", "caret(0)"}));
    EXPECT_EQ(owned(atk_text_get_text(text(), 0, -1)), "zweite Seite ü");
    window->SendData("");
    // An empty text sends no insert of length 0, and the caret, already at 0, is not announced
    // again.
    EXPECT_EQ(heard.take(), (std::vector<std::string>{"delete(0,14)"}));
}

// Keys move the caret as in a read-only text view; Shift extends the selection.
TEST_F(SourceTextAccessibleTest, KeysMoveTheCaret) {
    // In characters the lines start at 0, 4 and 10, since CR LF counts as two and the lone CR as
    // one. The 60 further lines make the text long enough to page and scroll.
    std::string text = "ab\r\ncdé\tf\rend";
    for (int i = 0; i < 60; ++i)
        text += "\nline " + std::to_string(i);
    window->SendData(text);
    // The keyboard reaches the box: it is the window's first stop for Tab.
    ASSERT_TRUE(window->child_focus(Gtk::DIR_TAB_FORWARD));
    EXPECT_EQ(window->get_focus(), &box().area());
    // The local string named text hides the fixture's method of that name, hence the explicit
    // this.
    const auto caret = [&] { return atk_text_get_caret_offset(this->text()); };
    struct Step {
        guint key;
        GdkModifierType modifiers;
        // Each step starts from the caret the previous one left, so the order matters. Down from
        // 9, which is column 9 because of the tab, stops at 13, the end of "end"; Up returns to 9
        // because the column is remembered. -1 stands for a place that depends on the height of
        // the box.
        gint caret;
    } steps[] = {
        {GDK_KEY_Right, {}, 1},
        {GDK_KEY_End, {}, 2},
        {GDK_KEY_Right, {}, 4}, // over CR LF at once
        {GDK_KEY_Left, {}, 2},
        {GDK_KEY_Down, {}, 6}, // the same column on the next line
        {GDK_KEY_End, {}, 9},
        {GDK_KEY_Down, {}, 13}, // a shorter line: its end
        {GDK_KEY_Up, {}, 9},    // and back to the column it began at
        {GDK_KEY_Home, {}, 4},
        {GDK_KEY_Page_Down, {}, -1},
        {GDK_KEY_Page_Up, {}, 4},
        {GDK_KEY_End, GDK_CONTROL_MASK, static_cast<gint>(g_utf8_strlen(text.data(), -1))},
        {GDK_KEY_Home, GDK_CONTROL_MASK, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(gdk_keyval_name(step.key));
        key(step.key, step.modifiers);
        if (step.caret >= 0) {
            EXPECT_EQ(caret(), step.caret);
        } else {
            EXPECT_GT(caret(), 30); // a page further down
        }
        // Keys without Shift must never leave a selection behind.
        EXPECT_EQ(atk_text_get_n_selections(this->text()), 0);
    }
    key(GDK_KEY_Right, GDK_SHIFT_MASK);
    // The caret goes from 0 to 1 and then down to column 1 of the second line, character 5, so
    // both characters of CR LF are in the selection.
    key(GDK_KEY_Down, GDK_SHIFT_MASK);
    EXPECT_EQ(box().selectedText(), "ab\r\nc");
    key(GDK_KEY_Right);
    EXPECT_EQ(box().selectedText(), "");
    key(GDK_KEY_End, GdkModifierType(GDK_CONTROL_MASK | GDK_SHIFT_MASK));
    // Right moved the caret from 5 to 6 as it dropped the selection, so the new one starts there.
    // What comes before is ASCII, so character 6 is also byte 6.
    EXPECT_EQ(box().selectedText(), text.substr(6));
    // The view follows the caret to the end.
    EXPECT_GT(box().vertical()->get_value(), 0);
}

TEST_F(SourceTextAccessibleTest, CharactersHaveTheirPlacesOnScreen) {
    std::string text = "a\t東x\n";
    for (int i = 0; i < 300; ++i)
        text += "row\n";
    window->SendData(text);
    ASSERT_TRUE(test::waitUntil([&] { return box().area().get_allocated_height() > 50; }));
    gint x = 0, y = 0, width = 0, height = 0;
    // The box's own rectangle, in the same window coordinates as the characters, is what the
    // positions below are compared with.
    atk_component_get_extents(ATK_COMPONENT(accessible()), &x, &y, &width, &height, ATK_XY_WINDOW);
    struct Box {
        gint x, y, width, height;
    } places[4];
    for (gint offset = 0; offset < 4; ++offset) {
        Box& b = places[offset];
        atk_text_get_character_extents(this->text(), offset, &b.x, &b.y, &b.width, &b.height,
                                       ATK_XY_WINDOW);
        EXPECT_GE(b.x, x);
        EXPECT_EQ(b.y, places[0].y);
        EXPECT_GT(b.height, 0);
        // Asking for the middle of each character must give its offset back; at an edge, rounding
        // to whole pixels could give the neighbour.
        EXPECT_EQ(atk_text_get_offset_at_point(this->text(), b.x + b.width / 2, b.y + b.height / 2,
                                               ATK_XY_WINDOW),
                  offset);
    }
    // The tab reaches column 8, the wide character takes two columns.
    const gint column = places[1].x - places[0].x;
    EXPECT_NEAR(places[2].x - places[0].x, 8 * column, 2);
    EXPECT_NEAR(places[1].width, places[2].x - places[1].x, 1);
    EXPECT_NEAR(places[3].x - places[2].x, 2 * column, 1);
    EXPECT_NEAR(places[2].width, 2 * column, 1);
    // A line out of view lies below the box; a point outside it holds no character.
    Box far{};
    // The first line has 5 characters and each row 4, line ends included, so this is the first
    // character of the row after 250 others.
    atk_text_get_character_extents(this->text(), 5 + 4 * 250, &far.x, &far.y, &far.width,
                                   &far.height, ATK_XY_WINDOW);
    EXPECT_GT(far.y, y + height);
    EXPECT_EQ(atk_text_get_offset_at_point(this->text(), x - 5, y + 5, ATK_XY_WINDOW), -1);
    EXPECT_EQ(
        atk_text_get_offset_at_point(this->text(), x + width - 3, places[0].y + 2, ATK_XY_WINDOW),
        -1); // past the end of the first line
}

// What the box draws, as the user sees it.
class Drawn {
  public:
    // Has GTK paint the widget into an image in memory, at the widget's current size. The picture
    // is a copy of that moment, so drawings made before and after a change can be compared.
    explicit Drawn(Gtk::Widget& widget)
        : surface_(Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, widget.get_allocated_width(),
                                               widget.get_allocated_height())) {
        auto cr = Cairo::Context::create(surface_);
        gtk_widget_draw(widget.gobj(), cr->cobj());
        // Cairo may hold drawing back, so the surface has to be flushed before its bytes are read
        // directly.
        surface_->flush();
    }
    // How dark a pixel is, 0 to 765.
    int darkness(int x, int y) const {
        // Rows are found by the stride, which may be larger than the width times 4. There is no
        // range check, so x and y must lie inside the widget.
        const unsigned char* pixel = surface_->get_data() + y * surface_->get_stride() + x * 4;
        // Three channels of up to 255 each make 765 for black and 0 for white.
        return 765 - pixel[0] - pixel[1] - pixel[2];
    }
    std::uint32_t colour(int x, int y) const {
        std::uint32_t value;
        std::memcpy(&value, surface_->get_data() + y * surface_->get_stride() + x * 4, 4);
        // An RGB24 pixel takes 32 bits, and the upper 8 are unused. They are masked out so that
        // they can't make equal colours differ.
        return value & 0xFFFFFF;
    }

  private:
    Cairo::RefPtr<Cairo::ImageSurface> surface_;
};

TEST_F(SourceTextAccessibleTest, TheCaretAndTheSelectionAreDrawn) {
    window->SendData("abc def");
    ASSERT_TRUE(window->child_focus(Gtk::DIR_TAB_FORWARD));
    // The window as the one the desktop gives the keyboard to.
    GdkEvent* focus = gdk_event_new(GDK_FOCUS_CHANGE);
    // As with keys, the event gives up a reference to its window when it is freed, so it takes one
    // first.
    focus->focus_change.window = GDK_WINDOW(g_object_ref(window->get_window()->gobj()));
    focus->focus_change.in = TRUE;
    gtk_widget_send_focus_change(GTK_WIDGET(window->gobj()), focus);
    gdk_event_free(focus);
    // has_focus is true only if the box is the window's focus and the window itself has the
    // keyboard; the two steps above provide one each.
    ASSERT_TRUE(box().area().has_focus());

    atk_text_set_caret_offset(text(), 2);
    // The same place, the left edge of "c", is examined in both drawings, so the caret is all that
    // should differ there.
    const Gdk::Rectangle at = box().characterBox(2);
    const Drawn withCaret(box().area());
    atk_text_set_caret_offset(text(), 7);
    const Drawn elsewhere(box().area());
    const auto darkRows = [&](const Drawn& drawn) {
        int rows = 0;
        for (int y = at.get_y(); y < at.get_y() + at.get_height(); ++y)
            rows += drawn.darkness(at.get_x(), y) > 300;
        return rows;
    };
    EXPECT_EQ(darkRows(withCaret), at.get_height()); // a line the whole height of the text
    // The letter itself may darken a few pixels at its edge, so the check asks for less than half
    // the height and not for none.
    EXPECT_LT(darkRows(elsewhere), at.get_height() / 2);

    // A selection made through ATK is the one the box shows.
    const Drawn unselected(box().area());
    // The caret is already at 7, where this selection ends, so the selected background is the
    // difference to look for.
    atk_text_set_selection(text(), 0, 4, 7);
    const Drawn selected(box().area());
    const Gdk::Rectangle e = box().characterBox(5), b = box().characterBox(1);
    // One pixel in from the corner shows the background and not the glyph. "e" lies inside the
    // selection and must change colour; "b" lies outside and must keep it.
    const int y = e.get_y() + 1; // above the letters
    EXPECT_NE(selected.colour(e.get_x() + 1, y), unselected.colour(e.get_x() + 1, y));
    EXPECT_EQ(selected.colour(b.get_x() + 1, y), unselected.colour(b.get_x() + 1, y));
}

} // namespace
} // namespace zendrel
