/*
 * Runs readCommandLine over a table of argument lists and compares the request, the addresses, the
 * exit status and, where a row gives one, the message. Which files exist is answered from a fixed
 * set of names, so the outcome does not depend on the disk or the current folder.
 */
#include "CommandLine.h"

#include <set>

#include <gtest/gtest.h>

namespace zendrel {
namespace {

TEST(CommandLineTest, OptionsAnswerOrRefuseAndEveryOtherArgumentIsAnAddress) {
    // The files that exist, seen from the start's folder /home/u.
    const std::set<std::string> files = {"pages/index.html", "page.htm", "./dot.htm", "-dash.htm",
                                         "example.org"};
    // Matches the argument exactly as typed, so it has to be asked before the folder is joined on:
    // "./dot.htm" is in the set, while the address expected for it, "/home/u/dot.htm", is not.
    const auto namesFile = [&](const std::string& argument) { return files.count(argument) > 0; };
    // Starts with the quote that closes the refused argument, so each row's text ends with the
    // bare argument, as in "-h".
    const std::string refusedHelp = "\"\nTry \"zendrel --help\" for the options.\n";
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        StartRequest request;
        std::vector<std::string> addresses;
        // Rows that open addresses rely on this default; refused ones give 2.
        int exitStatus = 0;
        std::string message; // "" when any
    } rows[] = {
        {"nothing", {}, StartRequest::open, {}},
        {"a web address", {"http://h/x"}, StartRequest::open, {"http://h/x"}},
        {"a bare host", {"host.example"}, StartRequest::open, {"host.example"}},
        {"a relative file", {"pages/index.html"}, StartRequest::open, {"/home/u/pages/index.html"}},
        {"a relative file with a dot", {"./dot.htm"}, StartRequest::open, {"/home/u/dot.htm"}},
        {"a file named as a host", {"example.org"}, StartRequest::open, {"/home/u/example.org"}},
        {"a relative path to nothing", {"missing/x.html"}, StartRequest::open, {"missing/x.html"}},
        {"an absolute path", {"/tmp/a.htm"}, StartRequest::open, {"/tmp/a.htm"}},
        {"refused schemes stay for the window to refuse",
         {"javascript:alert(1)", "view-source:http://h/"},
         StartRequest::open,
         {"javascript:alert(1)", "view-source:http://h/"}},
        {"empty and invalid UTF-8", {"", "\xff\xfe"}, StartRequest::open, {"", "\xff\xfe"}},
        {"--help", {"--help"}, StartRequest::help, {}, 0},
        {"--version", {"--version"}, StartRequest::version, {}, 0, "Zendrel " ZENDREL_VERSION "\n"},
        {"--help after an address", {"http://h/", "--help"}, StartRequest::help, {}, 0},
        {"a toolkit option",
         {"--display=:0"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"--display=:0" + refusedHelp},
        {"a short option",
         {"-h"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"-h" + refusedHelp},
        {"the end of options",
         {"--", "x"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"--" + refusedHelp},
        {"a lone dash",
         {"-"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"-" + refusedHelp},
        {"a file whose name begins with a dash",
         {"-dash.htm"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"-dash.htm" + refusedHelp},
        {"the first option decides",
         {"--bogus", "--help"},
         StartRequest::refused,
         {},
         2,
         "zendrel: unknown option \"--bogus" + refusedHelp},
        {"--help first", {"--help", "--bogus"}, StartRequest::help, {}, 0},
    };
    for (const Row& row : rows) {
        // Names the row in a failure; the checks below don't stop the loop, so one run reports
        // each row that fails.
        SCOPED_TRACE(row.name);
        // A name the lookup doesn't know comes back unchanged, as "missing/x.html" does, rather
        // than joined to /home/u.
        const CommandLine read = readCommandLine(row.arguments, "/home/u", namesFile);
        EXPECT_EQ(read.request, row.request);
        EXPECT_EQ(read.addresses, row.addresses);
        EXPECT_EQ(read.exitStatus, row.exitStatus);
        if (!row.message.empty()) {
            EXPECT_EQ(read.message, row.message);
        }
        // Help rows give no message, so their text is checked here in part, leaving the other
        // wording free to change.
        if (row.request == StartRequest::help) {
            // Searching backwards from position 0 can match only at the start, so 0 means the text
            // begins with the usage line.
            EXPECT_EQ(read.message.rfind("Usage: zendrel [ADDRESS]\n", 0), 0u) << read.message;
            EXPECT_NE(read.message.find("--version"), std::string::npos);
        }
    }
}

} // namespace
} // namespace zendrel
