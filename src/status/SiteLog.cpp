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
    std::size_t done = 0;
    off_t start = -1; // where the entry's first bytes went
    while (done < entry.size()) {
        const ssize_t written = ::write(fd, entry.data() + done, entry.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) break;
        if (done == 0) start = ::lseek(fd, 0, SEEK_CUR) - written;
        done += static_cast<std::size_t>(written);
    }
    // A full disk may take part of an entry: cut it off again, so that the next entry does not
    // run on from it and the log stays two lines an entry.
    if (done > 0 && done < entry.size() && start >= 0) {
        while (::ftruncate(fd, start) < 0 && errno == EINTR) {
        }
    }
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
