#pragma once

// What a start of Zendrel was asked for on its command line. The program has two options of
// its own; every other argument is an address, or a file to open.
#include <functional>
#include <string>
#include <vector>

namespace zendrel {

enum class StartRequest { open, help, version, refused };

struct CommandLine {
    StartRequest request = StartRequest::open;
    // For open: the addresses to open, in order; an argument that names an existing file has
    // become its absolute path. Every other argument is passed on as given, to be read as a
    // typed address is.
    std::vector<std::string> addresses;
    // For help and version, what goes to standard output; for refused, to standard error.
    std::string message;
    // The status the start exits with when it opens no window.
    int exitStatus = 0;
};

// Reads the arguments (the program's name left out). The first argument that begins with "-"
// decides: "--help" and "--version" answer and end the start, any other is refused. names a
// file tells whether an argument names an existing file, seen from folder, the current folder.
CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::function<bool(const std::string&)>& namesFile);

// The version the program was built as.
std::string programVersion();

} // namespace zendrel
