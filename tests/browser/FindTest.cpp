#include "KeysFixture.h"

#include <webkit2/webkit2.h>

// The page's selection is the display's primary selection: another program that claims that
// one collapses the page's selection, and with it the place a search goes on from. These tests
// therefore run alone.
namespace zendrel {
namespace {

using namespace std::chrono_literals;
using namespace test;

class FindTest : public KeysTest {
  protected:
    frmFind& find() { return first->keys.findWindow(); }
    // Four words far apart, so that the match the search went to is the one scrolled into view.
    void openWords() {
        std::string body;
        for (const char* word : {"apple", "Apple", "apple", "banana"})
            body += "<p style='margin: 0 0 4000px'>" + std::string(word) + "</p>";
        open(*first, "/find", "Find", body);
    }
    // The first pixel row of the view below its first word, with room for a highlight.
    int belowFirstWord() {
        return std::stoi(runScript(*first, "String(Math.ceil(document.querySelector('p')"
                                           ".getBoundingClientRect().bottom))")) +
               4;
    }
    // Where the drawn view's rows from below on begin among its bytes.
    std::size_t rowsFrom(int below) {
        return static_cast<std::size_t>(below) *
               static_cast<std::size_t>(first->wb.widget().get_allocated_width()) * 4;
    }
    // Whether the drawn view shows the first word, in dark pixels, above below.
    bool showsFirstWord(const std::vector<unsigned char>& drawn, int below) {
        const std::size_t end = std::min(rowsFrom(below), drawn.size());
        for (std::size_t at = 0; at + 3 < end; at += 4)
            if (drawn[at] < 0x60 && drawn[at + 1] < 0x60 && drawn[at + 2] < 0x60 &&
                drawn[at + 3] == 0xff)
                return true;
        return false;
    }
    // Whether the drawn view shows the top of the page: its first word, and below it rows as
    // they are drawn in top (empty there, as the words are far apart).
    bool showsTheTop(const std::vector<unsigned char>& drawn, const std::vector<unsigned char>& top,
                     int below) {
        const std::size_t from = rowsFrom(below);
        return drawn.size() == top.size() && from < drawn.size() && showsFirstWord(drawn, below) &&
               std::equal(drawn.begin() + static_cast<std::ptrdiff_t>(from), drawn.end(),
                          top.begin() + static_cast<std::ptrdiff_t>(from));
    }
    // The word in view, counted from 0.
    std::string current() {
        return runScript(*first, "String([...document.querySelectorAll('p')].findIndex(p => {"
                                 " const r = p.getBoundingClientRect();"
                                 " return r.top >= 0 && r.bottom <= innerHeight; }))");
    }
};

TEST_F(FindTest, CtrlFOpensTheFindWindowOfTheBrowserWindow) {
    frmBrowser& w = *first;
    openWords();
    for (Focus where : everyFocus) {
        SCOPED_TRACE(nameOf(where));
        focus(w, where);
        press(w, GDK_KEY_f, GDK_CONTROL_MASK);
        ASSERT_TRUE(w.keys.hasFindWindow());
        EXPECT_TRUE(find().get_visible());
        EXPECT_EQ(find().get_title(), "Find");
        EXPECT_EQ(find().get_transient_for(), &w);
        EXPECT_FALSE(find().get_modal());
        EXPECT_EQ(find().get_focus(), &find().txtFind);
        find().Form_Unload();
        EXPECT_FALSE(find().get_visible());
    }
    // Readable by assistive technologies: each control's role and name.
    struct Row {
        Gtk::Widget* control;
        AtkRole role;
        const char* name;
    } rows[] = {{&find(), ATK_ROLE_DIALOG, "Find"},
                {&find().txtFind, ATK_ROLE_TEXT, "Find"},
                {&find().cmdNext, ATK_ROLE_PUSH_BUTTON, "Next"},
                {&find().cmdPrevious, ATK_ROLE_PUSH_BUTTON, "Previous"},
                {&find().chkMatchCase, ATK_ROLE_CHECK_BOX, "Match case"},
                {&find().lblMatches, ATK_ROLE_LABEL, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AtkObject* accessible = gtk_widget_get_accessible(row.control->gobj());
        EXPECT_EQ(atk_object_get_role(accessible), row.role);
        const char* name = atk_object_get_name(accessible);
        EXPECT_STREQ(name ? name : "", row.name);
    }
}

TEST_F(FindTest, FindHighlightsAndCountsAsYouTypeAndEscapeClears) {
    frmBrowser& w = *first;
    openWords();
    // The page is drawn: its first word shows.
    const int below = belowFirstWord();
    ASSERT_TRUE(waitUntil([&] { return showsFirstWord(pixelsOf(w), below); }));
    const std::vector<unsigned char> plain = pixelsOf(w);
    focus(w, Focus::Page);
    press(w, GDK_KEY_f, GDK_CONTROL_MASK);
    ASSERT_TRUE(find().get_visible());
    for (guint key : {guint(GDK_KEY_a), guint(GDK_KEY_p), guint(GDK_KEY_p)})
        sendKey(find().txtFind, key);
    EXPECT_EQ(find().txtFind.get_text(), "app");
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "3 matches"; }));
    EXPECT_EQ(current(), "0");

    struct Row {
        const char* name;
        std::function<void()> act;
        const char* count;
        const char* current; // the word the search went to
    } rows[] = {
        {"Enter", [&] { sendKey(find().txtFind, GDK_KEY_Return); }, "3 matches", "1"},
        {"F3", [&] { sendKey(find().txtFind, GDK_KEY_F3); }, "3 matches", "2"},
        {"Next wraps around", [&] { find().cmdNext.clicked(); }, "3 matches", "0"},
        {"Shift+Enter", [&] { sendKey(find().txtFind, GDK_KEY_Return, GDK_SHIFT_MASK); },
         "3 matches", "2"},
        {"Shift+F3", [&] { sendKey(find().txtFind, GDK_KEY_F3, GDK_SHIFT_MASK); }, "3 matches",
         "1"},
        {"Previous", [&] { find().cmdPrevious.clicked(); }, "3 matches", "0"},
        // The search goes on from the match selected.
        {"match case", [&] { find().chkMatchCase.set_active(true); }, "2 matches", "2"},
        {"F3 in the browser window",
         [&] {
             focus(w, Focus::AddressBox);
             press(w, GDK_KEY_F3);
         },
         "2 matches", "0"},
        {"one match", [&] { find().txtFind.set_text("Apple"); }, "1 match", "1"},
        {"no match", [&] { find().txtFind.set_text("cherry"); }, "No matches", nullptr},
        {"match case off", [&] { find().chkMatchCase.set_active(false); }, "No matches", nullptr},
        {"text emptied", [&] { find().txtFind.set_text(""); }, "", nullptr},
        {"typed again", [&] { find().txtFind.set_text("banana"); }, "1 match", "3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == row.count; }, 5s))
            << find().lblMatches.get_text();
        if (row.current) {
            EXPECT_TRUE(waitUntil([&] { return current() == row.current; }, 5s)) << current();
        }
    }

    // Every match is highlighted, not only the one selected; Escape closes the window and takes
    // the highlights away.
    find().txtFind.set_text("apple");
    ASSERT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "3 matches"; }));
    runScript(w, "getSelection().removeAllRanges(); scrollTo(0, 0); 'cleared'");
    // Drawn again at the top of the page, where the first match is.
    ASSERT_TRUE(waitUntil([&] { return showsTheTop(pixelsOf(w), plain, below); }, 5s));
    EXPECT_NE(pixelsOf(w), plain);
    sendKey(find().txtFind, GDK_KEY_Escape);
    EXPECT_FALSE(find().get_visible());
    runScript(w, "getSelection().removeAllRanges(); scrollTo(0, 0); 'cleared'");
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(w) == plain; }, 5s));
    // Opened again, it finds its text again.
    press(w, GDK_KEY_f, GDK_CONTROL_MASK);
    EXPECT_TRUE(waitUntil([&] { return pixelsOf(w) != plain; }));
    EXPECT_EQ(find().txtFind.get_text(), "apple");
}

TEST_F(FindTest, EachControlHasAnAccessKeyOfItsOwn) {
    frmBrowser& w = *first;
    openWords();
    focus(w, Focus::Page);
    press(w, GDK_KEY_f, GDK_CONTROL_MASK);
    ASSERT_TRUE(find().get_visible());
    find().txtFind.set_text("app");
    ASSERT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "3 matches"; }));
    ASSERT_TRUE(waitUntil([&] { return current() == "0"; }));

    // No two controls answer to the same key, and each shows which one it answers to.
    const std::pair<Gtk::Label*, guint> keys[] = {
        {&find().lblFind, GDK_KEY_f},
        {dynamic_cast<Gtk::Label*>(find().cmdNext.get_child()), GDK_KEY_n},
        {dynamic_cast<Gtk::Label*>(find().cmdPrevious.get_child()), GDK_KEY_p},
        {dynamic_cast<Gtk::Label*>(find().chkMatchCase.get_child()), GDK_KEY_c}};
    for (const auto& [caption, key] : keys) {
        ASSERT_NE(caption, nullptr);
        SCOPED_TRACE(caption->get_label());
        EXPECT_EQ(caption->get_mnemonic_keyval(), key);
    }

    // Each Alt+key does what its control does. The focus stays in the text box: taking it
    // there again would select the text, and with it the display's primary selection.
    struct Row {
        const char* name;
        guint key;
        const char* count;
        const char* current; // the word the search went to
        bool matchCase;
    } rows[] = {
        {"Alt+N finds the next match", GDK_KEY_n, "3 matches", "1", false},
        {"Alt+N again", GDK_KEY_n, "3 matches", "2", false},
        {"Alt+P finds the previous match", GDK_KEY_p, "3 matches", "1", false},
        {"Alt+C switches Match case on", GDK_KEY_c, "2 matches", nullptr, true},
        {"Alt+C switches it off", GDK_KEY_c, "3 matches", nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        sendKey(find().txtFind, row.key, GDK_MOD1_MASK);
        EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == row.count; }, 5s))
            << find().lblMatches.get_text();
        EXPECT_EQ(find().chkMatchCase.get_active(), row.matchCase);
        if (row.current) {
            EXPECT_TRUE(waitUntil([&] { return current() == row.current; }, 5s)) << current();
        }
        // The text stays as typed: no key reached it.
        EXPECT_EQ(find().txtFind.get_text(), "app");
    }
    // Alt+F brings the focus back to the text box, from wherever it is in the Find window.
    find().cmdPrevious.grab_focus();
    sendKey(find().cmdPrevious, GDK_KEY_f, GDK_MOD1_MASK);
    EXPECT_EQ(find().get_focus(), &find().txtFind);
}

TEST_F(FindTest, CountingStopsAtItsLimit) {
    frmBrowser& w = *first;
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "x ";
    open(w, "/many", "Many", many);
    press(w, GDK_KEY_f, GDK_CONTROL_MASK);
    find().txtFind.set_text("x");
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "More than 1000 matches"; }))
        << find().lblMatches.get_text();
    find().txtFind.set_text("x x x");
    EXPECT_TRUE(
        waitUntil([&] { return find().lblMatches.get_text() == "More than 1000 matches"; }));
    find().txtFind.set_text("y");
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "No matches"; }));
}

TEST_F(FindTest, ANewPageInTheWindowIsCountedAgain) {
    frmBrowser& w = *first;
    std::string many;
    for (int i = 0; i < 5000; ++i)
        many += "x ";
    open(w, "/many", "Many", many);
    press(w, GDK_KEY_f, GDK_CONTROL_MASK);
    find().txtFind.set_text("x");
    ASSERT_TRUE(
        waitUntil([&] { return find().lblMatches.get_text() == "More than 1000 matches"; }));

    // A page without the text, its end held back by the server: while it loads there is no
    // count; once loaded it is counted.
    test::Gate gate;
    std::string held = "<html><head><title>Held</title></head><body><p>nothing to find</p>";
    held.resize(8000, ' ');
    server.route("/held",
                 test::Response{.raw = gate.answer(held + "<p>no</p></body></html>", 8000)});
    w.wb.Navigate(server.url("/held"));
    ASSERT_TRUE(waitUntil([&] { return gate.holding() && titleOf(w) == "Held"; }));
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text().empty(); }, 5s))
        << find().lblMatches.get_text();
    EXPECT_TRUE(isLoading(w.wb));
    gate.open();
    ASSERT_TRUE(loaded(w, server.url("/held")));
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "No matches"; }, 5s))
        << find().lblMatches.get_text();

    // A page with three matches far apart is counted as it opens, and left where it is: the
    // user's next step goes to its first match, or to its last one.
    std::string three;
    for (int i = 0; i < 3; ++i)
        three += "<p style='margin: 0 0 4000px'>x</p>";
    open(w, "/three", "Three", three);
    EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == "3 matches"; }, 5s))
        << find().lblMatches.get_text();
    EXPECT_EQ(runScript(w, "String(scrollY)"), "0");
    struct Row {
        const char* name;
        std::function<void()> act;
        bool loads; // the step loads a page, and the count follows once it has
        const char* count;
        const char* current; // the word the search went to
    } rows[] = {
        {"Back", [&] { w.mnuFileBack.activate(); }, true, "No matches", nullptr},
        {"Forward", [&] { w.mnuFileForward.activate(); }, true, "3 matches", nullptr},
        {"Shift+Enter on the new page",
         [&] { sendKey(find().txtFind, GDK_KEY_Return, GDK_SHIFT_MASK); }, false, "3 matches", "2"},
        {"Enter", [&] { sendKey(find().txtFind, GDK_KEY_Return); }, false, "3 matches", "0"},
        {"Enter again", [&] { sendKey(find().txtFind, GDK_KEY_Return); }, false, "3 matches", "1"},
        {"Refresh", [&] { w.cmdRefresh.clicked(); }, true, "3 matches", nullptr},
        {"Next on the reloaded page", [&] { find().cmdNext.clicked(); }, false, "3 matches", "0"},
        {"the page with many", [&] { w.wb.Navigate(server.url("/many")); }, true,
         "More than 1000 matches", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::LoadCounter loads(w.wb.engineView());
        row.act();
        if (row.loads) {
            EXPECT_TRUE(waitUntil([&] { return loads.finished() == 1; }));
        }
        EXPECT_TRUE(waitUntil([&] { return find().lblMatches.get_text() == row.count; }, 5s))
            << find().lblMatches.get_text();
        if (row.current) {
            EXPECT_TRUE(waitUntil([&] { return current() == row.current; }, 5s)) << current();
        }
    }
}

} // namespace
} // namespace zendrel
