#include "BusClient.h"

#include "Gui.h"

#include <csignal>
#include <fstream>
#include <sstream>

#include <glibmm/main.h>
#include <glibmm/spawn.h>
#include <sys/wait.h>

namespace zendrel::test {

std::string runBusClient(const std::vector<std::string>& command, const std::string& output,
                         std::chrono::seconds limit) {
    Glib::Pid child = 0;
    Glib::spawn_async("", command, Glib::SPAWN_DO_NOT_REAP_CHILD, Glib::SlotSpawnChildSetup(),
                      &child);
    bool ended = false;
    int status = -1;
    auto watch = Glib::signal_child_watch().connect(
        [&](Glib::Pid, int childStatus) {
            status = childStatus;
            ended = true;
        },
        child);
    if (!waitUntil([&] { return ended; }, limit)) {
        kill(child, SIGKILL);
        waitUntil([&] { return ended; }, std::chrono::seconds(5));
        watch.disconnect();
        return "<the client did not finish>";
    }
    Glib::spawn_close_pid(child);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "<the client failed>";
    std::ifstream in(output, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace zendrel::test
