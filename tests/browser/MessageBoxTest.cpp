/*
 * Opens real message boxes over a shown owner window and checks the icon, text and title each one
 * displayed. A BoxAnswerer, created before each msgBox call, answers the box and records what it
 * saw, so the checks can run once the call returns.
 */
#include "MessageBox.h"
#include "Gui.h"

#include <gtest/gtest.h>
#include <gtkmm/messagedialog.h>
#include <gtkmm/window.h>

namespace zendrel {
namespace {

TEST(MessageBox, ShowsTheIconItIsGiven) {
    struct Row {
        const char* name;
        Buttons buttons;
        Icon icon;
        std::string expected; // the theme icon the box shows
    } rows[] = {
        {"no icon", Buttons::Ok, Icon::None, ""},
        {"question", Buttons::YesNo, Icon::Question, "dialog-question"},
        {"error", Buttons::Ok, Icon::Error, "dialog-error"},
    };
    Gtk::Window owner;
    owner.show();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::BoxAnswerer answerer({Gtk::RESPONSE_NO});
        msgBox(owner, "text", "title", row.buttons, row.icon);
        // Stops the test unless exactly one box was recorded, since the next line reads the first
        // entry.
        ASSERT_EQ(answerer.seen().size(), 1u);
        const test::SeenBox& box = answerer.seen()[0];
        EXPECT_EQ(box.icon, row.expected);
        EXPECT_EQ(box.iconInTheme, !row.expected.empty());
        EXPECT_EQ(box.text, "text");
        EXPECT_EQ(box.title, "title");
    }
}

} // namespace
} // namespace zendrel
