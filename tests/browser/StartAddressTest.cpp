/*
 * Checks which page, address box text and message box result when a new window is handed no
 * address, one or two. Both tests walk a table: a row opens a window through the fixture, passes
 * it the arguments, waits for the expected page, compares what the window shows and closes it. The
 * folder, server and program live for a whole test, so the request counts taken after each loop
 * cover all its rows.
 */
#include "BrowserFixture.h"

#include "StartAddress.h"

namespace zendrel {
namespace {

using test::waitUntil;

// The first window as the desktop opens it, with the command line's arguments.
class StartAddressTest : public ::testing::Test {
  protected:
    // The body runs once the members exist, Program included, so the start page is on disk before
    // a test opens a window.
    StartAddressTest() { folder.write("default.htm", "<html><body>start</body></html>"); }
    std::string startPage() const { return "file://" + folder.file("default.htm"); }
    std::string text(frmBrowser& window) { return window.cmbAd.get_entry()->get_text(); }
    frmBrowser& openFirstWindow(const std::vector<std::string>& arguments) {
        frmBrowser& window = program.openBrowserWindow();
        openAddressesGiven(window, arguments);
        return window;
    }

    test::TempFolder folder;
    test::TestServer server;
    // Must stay declared after folder, whose path it takes; destruction runs in reverse, so the
    // program goes before the folder and the server.
    Program program{test::application(), folder.path()};
};

TEST_F(StartAddressTest, AnAddressOpensAsIfTyped) {
    server.route("/given", test::Response{.body = "<title>Given</title>given"});
    folder.write("page.htm", "<title>Local</title>local");
    const std::string host = "given.example.org";
    struct Row {
        const char* name;
        std::string argument, opened, boxAfterwards;
    } rows[] = {
        {"a full address", server.url("/given"), server.url("/given"), " " + server.url("/given")},
        {"a path", folder.file("page.htm"), "file://" + folder.file("page.htm"),
         folder.file("page.htm")},
        {"a bare host", host, "http://" + host + "/", " http://" + host + "/"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // One per row, so a box seen in one row cannot count in the next.
        test::BoxAnswerer answerer;
        frmBrowser& window = openFirstWindow({row.argument});
        EXPECT_TRUE(test::waitForLoad(window.wb.engineView(), row.opened));
        EXPECT_TRUE(waitUntil([&] { return text(window) == row.boxAfterwards; })) << text(window);
        EXPECT_TRUE(test::listOf(window.cmbAd).empty());
        EXPECT_EQ(window.get_focus(), &window.wb.widget());
        EXPECT_TRUE(answerer.seen().empty());
        window.close();
    }
    std::size_t toHost = 0;
    for (const auto& request : test::outside().requests())
        toHost += request.host == host;
    // Exactly one: the bare host's row must reach the network, and must not ask twice.
    EXPECT_EQ(toHost, 1u);
}

TEST_F(StartAddressTest, NoAddressRefusedAddressAndTwoAddresses) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* box; // nullptr for none
        // A refused address stays in the box although the start page loads; with two addresses the
        // box names the start page.
        std::string boxText;
    } rows[] = {
        {"no argument", {}, nullptr, folder.file("default.htm")},
        {"a refused address",
         {"gopher://127.0.0.1/"},
         "Zendrel cannot open addresses of type \"gopher:\"-2147024809",
         "gopher://127.0.0.1/"},
        {"two addresses",
         {server.url("/a"), server.url("/b")},
         "Zendrel opens one address at a time; it was given 2.",
         folder.file("default.htm")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::BoxAnswerer answerer;
        frmBrowser& window = openFirstWindow(row.arguments);
        EXPECT_TRUE(test::waitForLoad(window.wb.engineView(), startPage()));
        EXPECT_EQ(text(window), row.boxText);
        EXPECT_EQ(window.lblStat.get_text(), "Ready");
        if (row.box) {
            // Asserted, because the lines below index the first box.
            ASSERT_EQ(answerer.seen().size(), 1u);
            EXPECT_EQ(answerer.seen()[0].text, row.box);
            EXPECT_EQ(answerer.seen()[0].title, "Zendrel");
            EXPECT_EQ(answerer.seen()[0].icon, ""); // no icon, as the list choice's box
            EXPECT_EQ(answerer.seen()[0].buttons, 1);
        } else {
            EXPECT_TRUE(answerer.seen().empty());
        }
        window.close();
    }
    // Neither /a nor /b was asked for: two addresses open none, not the first.
    EXPECT_EQ(server.requests().size(), 0u);
}

} // namespace
} // namespace zendrel
