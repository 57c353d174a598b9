// Reading guide: src/app starts the program. This start reads the command line and hands it
// to the Zendrel already running in this desktop session (RunningProgram), which opens a new
// window for it; only when none runs does it load the browser itself, ProgramMain.cpp, which
// prepares the engine and opens the first browser window. The windows live in src/browser.
#include "CommandLine.h"
#include "ProgramFolder.h"
#include "RunningProgram.h"

#include "GOwned.h"

#include <clocale>
#include <iostream>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <glib.h>

namespace {

std::string currentFolder() {
    const zendrel::GText folder(g_get_current_dir());
    return folder.get();
}

bool namesFile(const std::string& argument) {
    return g_file_test(argument.c_str(), G_FILE_TEST_IS_REGULAR);
}

} // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    // Answered, or refused, before anything of the toolkit starts.
    const zendrel::CommandLine read = zendrel::readCommandLine(
        std::vector<std::string>(argv + 1, argv + argc), currentFolder(), namesFile);
    if (read.request != zendrel::StartRequest::open) {
        (read.request == zendrel::StartRequest::refused ? std::cerr : std::cout) << read.message;
        return read.exitStatus;
    }
    std::vector<std::string> handed{argv[0]};
    handed.insert(handed.end(), read.addresses.begin(), read.addresses.end());
    if (const auto status = zendrel::handToRunningProgram(handed, currentFolder())) return *status;

    // The browser, its toolkit and its engine are loaded only now: a start that hands over
    // never pays for them. The library is the one in the program's own folder, never one found
    // on a search path.
    const std::string library = zendrel::programFolder() + "/libzendrel_program.so";
    void* browser = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    const auto run =
        browser ? reinterpret_cast<zendrel::ProgramEntry>(dlsym(browser, zendrel::programEntryName))
                : nullptr;
    if (!run) {
        const char* why = dlerror();
        std::cerr << "zendrel: " << (why ? why : "the browser library cannot be loaded") << "\n";
        return 1;
    }
    std::vector<char*> arguments;
    arguments.reserve(handed.size() + 1);
    for (std::string& argument : handed)
        arguments.push_back(argument.data());
    arguments.push_back(nullptr);
    return run(static_cast<int>(handed.size()), arguments.data());
}
