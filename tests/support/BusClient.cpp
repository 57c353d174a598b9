/*
 * Starts a child process and collects the file it leaves behind. The constructor spawns the child
 * and sets a watch, whose callback stores the exit status and raises ended_. Both finish and the
 * destructor wait on that flag, so the main loop must run for either to notice the end.
 */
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
    return BusClient(command, output).finish(limit);
}

BusClient::BusClient(const std::vector<std::string>& command, std::string output)
    : output_(std::move(output)) {
    // Without the do-not-reap flag GLib would collect the child itself, and the watch below would
    // have no exit status to report.
    Glib::spawn_async("", command, Glib::SPAWN_DO_NOT_REAP_CHILD, Glib::SlotSpawnChildSetup(),
                      &child_);
    watch_ = Glib::signal_child_watch().connect(
        [this](Glib::Pid, int childStatus) {
            status_ = childStatus;
            ended_ = true;
        },
        child_);
}

BusClient::~BusClient() {
    if (!ended_) {
        kill(child_, SIGKILL);
        waitUntil([&] { return ended_; }, std::chrono::seconds(5));
    }
    watch_.disconnect();
    if (ended_) Glib::spawn_close_pid(child_);
}

std::string BusClient::finish(std::chrono::seconds limit) {
    if (!waitUntil([&] { return ended_; }, limit)) return "<the client did not finish>";
    std::ifstream in(output_, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!WIFEXITED(status_) || WEXITSTATUS(status_) != 0)
        return "<the client failed>\n" + text.str();
    return text.str();
}

} // namespace zendrel::test
