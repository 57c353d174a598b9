/*
 * Opens files with the desktop's program through ShellExecuteA and checks its answer: a number
 * above 32 is success, one up to 32 a failure.
 */
#include "ApiDeclarations.h"
#include "Gui.h"

#include <gtest/gtest.h>
#include <gtkmm/window.h>

namespace zendrel {
namespace {

TEST(ApiDeclarations, OpensAnExistingFileWithItsProgram) {
    test::TempFolder folder;
    folder.write("log.txt", "x");
    // A name full of shell syntax: were it run through a shell, the command inside would create
    // the file pwned.
    folder.write("it's $(touch pwned) a;log.txt", "x");
    Gtk::Window owner;
    // Earlier openings stay in the list, so new ones are counted from here.
    const std::size_t before = test::openedByDesktop().size();
    EXPECT_GT(ShellExecuteA(owner.gobj(), "open", folder.file("log.txt"), "", "/", SW_SHOWNORMAL),
              32);
    EXPECT_GT(ShellExecuteA(owner.gobj(), "open", folder.file("it's $(touch pwned) a;log.txt"), "",
                            "/", SW_SHOWNORMAL),
              32);
    // Stops the test on a timeout, before the indexes below could run past the list.
    ASSERT_TRUE(test::waitUntil([&] { return test::openedByDesktop().size() == before + 2; }));
    const auto opened = test::openedByDesktop();
    EXPECT_EQ(opened[before], folder.file("log.txt"));
    EXPECT_EQ(opened[before + 1], folder.file("it's $(touch pwned) a;log.txt"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(ApiDeclarations, MissingFileOrNoProgramIsAFailureNumber) {
    test::TempFolder folder;
    folder.write("picture.zzzunknown", "\x01\x02");
    Gtk::Window owner;
    // This folder holds no log.txt, and 2 is the number for a file not found.
    EXPECT_EQ(ShellExecuteA(owner.gobj(), "open", folder.file("log.txt"), "", "/", SW_SHOWNORMAL),
              2);
    EXPECT_LE(ShellExecuteA(owner.gobj(), "open", folder.file("picture.zzzunknown"), "", "/",
                            SW_SHOWNORMAL),
              32);
}

} // namespace
} // namespace zendrel
