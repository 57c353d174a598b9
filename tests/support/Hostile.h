#pragma once

// Servers that misbehave, for the transfer component and the windows that use it, spellings
// of addresses, and pages that attack the window they are shown in.
#include "TestServer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zendrel::test {

struct HostileCase {
    const char* name;
    std::function<void(int connection)> answer; // writes the whole answer itself
    int code;           // the transfer component's failure number: libcurl's CURLE_ code
    bool slow;          // runs into the component's stall limit (30 s unless set shorter)
    bool large = false; // a body of a gigabyte, or one that inflates past the limit
    // A case the component fetches: the body it sends, and that body as View Source shows it.
    std::string body = {};
    std::string shown = {};
};

// The case's name as one word: "stalls after the headers" is StallsAfterTheHeaders.
std::string caseName(const HostileCase& hostile);

std::vector<HostileCase> hostileCases();
// How many megabytes the gigabyte cases' clients have taken so far, in this process: the
// connection holds only a little, so a client that stops reading stops the count.
std::size_t gigabyteMegabytesTaken();

// One address of a test server on 127.0.0.1, spelled otherwise than the engine spells it.
struct AddressSpelling {
    const char* name;
    std::string typed;  // as the user types it
    std::string engine; // the same address in the engine's spelling
    std::string path;   // what a request for it asks the server for
};

// Spellings of addresses of the server at port: host case, quotes and angle brackets, IPv4
// forms, dot segments, percent-encoding. Each row has a path of its own.
std::vector<AddressSpelling> addressSpellings(std::uint16_t port);

// What a hostile page is after.
enum class Attack {
    // Many files from one click: the page's link `#go`, over the whole page, clicked once by
    // the user, asks for a download, and the page then asks for more by itself.
    downloadsFromOneClick,
    // A load of the main frame that never commits: 100 ms after it loads, the page's script sends
    // the main frame to neverCommits. At "/held" nothing answers: the test then stops the load
    // as the page's window.stop() would.
    loadThatNeverCommits,
    // The page opens itself again, with a new query, 30 ms after each load, while it does not
    // have the keyboard focus.
    navigatesEvery30ms,
    // The page asks to print five times when it loads and five times at each click on its
    // button, which covers the page, and then says how many times it asked in its title
    // ("asked 5", "asked 10", ...).
    printsInALoop,
    // Shown from its copy while pictures are hidden, the page sends the main frame to "/target"
    // by itself (a meta refresh, a script, a timer), past frames that would load pages of their
    // own ("/frame", "/object").
    leavesItsCopy,
};

struct HostilePage {
    const char* name;
    Attack attack;
    // The page is served at "/hostile"; these are it and every address it uses.
    std::vector<std::pair<std::string, Response>> routes;
    // downloadsFromOneClick: the one file the click saves, and how many answers sent as
    // downloads are refused ("Download blocked: …") after it.
    std::string saved;
    std::size_t refused = 0;
    // loadThatNeverCommits: where the page sends the main frame.
    std::string neverCommits;
};

std::vector<HostilePage> hostilePages();

} // namespace zendrel::test
