#include "CommandLine.h"

#include <filesystem>

namespace zendrel {
namespace {

constexpr const char* usage =
    "Usage: zendrel [ADDRESS]\n"
    "Opens ADDRESS (a web address, a local file or a host name) in a new Zendrel window,\n"
    "or the start page when none is given.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n";

CommandLine answered(StartRequest request, std::string message, int exitStatus) {
    CommandLine read;
    read.request = request;
    read.message = std::move(message);
    read.exitStatus = exitStatus;
    return read;
}

} // namespace

std::string programVersion() {
    return ZENDREL_VERSION;
}

CommandLine readCommandLine(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::function<bool(const std::string&)>& namesFile) {
    CommandLine read;
    for (const std::string& argument : arguments) {
        if (argument.rfind('-', 0) == 0) {
            if (argument == "--help") return answered(StartRequest::help, usage, 0);
            if (argument == "--version")
                return answered(StartRequest::version, "Zendrel " + programVersion() + "\n", 0);
            // Toolkit options (--display, --gtk-debug, ...) included: the program takes none.
            return answered(StartRequest::refused,
                            "zendrel: unknown option \"" + argument +
                                "\"\nTry \"zendrel --help\" for the options.\n",
                            2);
        }
        // A relative path is read in the folder of the start: the running program that may
        // open it has a folder of its own.
        const bool relative = !argument.empty() && argument.front() != '/';
        if (relative && namesFile(argument))
            read.addresses.push_back(
                (std::filesystem::path(folder) / argument).lexically_normal().string());
        else
            read.addresses.push_back(argument);
    }
    return read;
}

} // namespace zendrel
