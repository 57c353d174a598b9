// Addresses typed in another spelling than the engine's: each is told apart by what it names,
// not by how it is written.
#include "BrowserFixture.h"
#include "Hostile.h"

#include <filesystem>

namespace zendrel {
namespace {

using test::waitUntil;

bool fromZendrel(const test::Request& request) {
    auto agent = request.headers.find("user-agent");
    return agent != request.headers.end() && agent->second.rfind("Zendrel", 0) == 0;
}

class AddressSpellingsTest : public test::BrowserFixture {
  protected:
    // Typed into the address box and sent with Enter, as the user does.
    void type(frmBrowser& window, const std::string& address) {
        focusAddressBox(window);
        setText(window, address);
        test::sendKey(*window.cmbAd.get_entry(), GDK_KEY_Return);
    }
    // The requests for path that reached the server, by the program or by the view, and any
    // that went to a host of the outside world.
    std::size_t requests(const std::string& path, bool ours) {
        std::size_t n = 0;
        for (const auto& request : server.requests())
            n += request.path == path && fromZendrel(request) == ours;
        for (const auto& request : test::outside().requests())
            n += request.path == path && fromZendrel(request) == ours;
        return n;
    }
    std::string shownText(frmBrowser& window) {
        return test::evaluate(window.wb.engineView(), "document.body.innerText");
    }
};

TEST_F(AddressSpellingsTest, PictureFreeBrowsingFetchesEverySpelling) {
    frmBrowser& w = *first;
    w.mnuToolsPicture.activate();
    server.route("/spelled.png", test::Response{.contentType = "image/png", .body = "png"});
    for (const test::AddressSpelling& row : test::addressSpellings(server.port())) {
        SCOPED_TRACE(row.name);
        const std::string body = std::string("<p>") + row.name + "</p><img src='/spelled.png'>";
        server.route(row.path, test::Response{.body = body});
        type(w, row.typed);
        ASSERT_TRUE(loaded(w, row.engine));
        EXPECT_EQ(folder.read("cache.htm"), "\"" + body + "\"\r\n");
        EXPECT_EQ(shownText(w), std::string("\"\n") + row.name + "\n\n\"");
        EXPECT_EQ(requests(row.path, true), 1u);
        EXPECT_EQ(requests(row.path, false), 0u);
    }
    EXPECT_EQ(requests("/spelled.png", false), 0u);
}

TEST_F(AddressSpellingsTest, WorkingOfflineShowsTheOfflinePageForEverySpelling) {
    frmBrowser& w = *first;
    w.mnuFileOffline.activate();
    for (const test::AddressSpelling& row : test::addressSpellings(server.port())) {
        SCOPED_TRACE(row.name);
        server.route(row.path, test::Response{.body = "online"});
        type(w, row.typed);
        ASSERT_TRUE(loaded(w, row.engine));
        EXPECT_NE(shownText(w).find("This page is not available while working offline"),
                  std::string::npos)
            << shownText(w);
    }
    for (const test::AddressSpelling& row : test::addressSpellings(server.port()))
        EXPECT_EQ(requests(row.path, false) + requests(row.path, true), 0u) << row.name;
}

} // namespace
} // namespace zendrel
