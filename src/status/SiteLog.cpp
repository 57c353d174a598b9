#include "SiteLog.h"

#include "GOwned.h"
#include "SiteLogEntry.h"

#include <cerrno>
#include <ctime>

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

namespace zendrel {

std::string logPath(const std::string& folder) {
    return folder + "/log.txt";
}

void appendLogEntry(const std::string& folder, const std::string& date,
                    const std::string& address) {
    const std::string entry = siteLogEntry(date, address);
    const std::string path = logPath(folder);
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written;
    do {
        written = ::write(fd, entry.data(), entry.size());
    } while (written < 0 && errno == EINTR);
    ::close(fd);
}

std::string localDateText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[256];
    const std::size_t length = std::strftime(text, sizeof text, "%x %X", &local);
    GText utf8(g_locale_to_utf8(text, static_cast<gssize>(length), nullptr, nullptr, nullptr));
    return utf8 ? std::string(utf8.get()) : std::string(text, length);
}

} // namespace zendrel
