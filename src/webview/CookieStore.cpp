#include "CookieStore.h"

#include "Engine.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <glib/gstdio.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

namespace zendrel {
namespace {

// An empty file is a database not yet written; anything else must say it is one.
bool usableStore(const std::string& folder, const std::string& path) {
    if (g_mkdir_with_parents(folder.c_str(), 0700) != 0) return false;
    if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
    // The engine opens the store by its name and would follow a link put there, to wherever it
    // points: a store that is missing is made here, for the user alone, and a link is refused.
    GStatBuf info;
    if (g_lstat(path.c_str(), &info) != 0) {
        if (errno != ENOENT) return false;
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        close(fd);
        return true;
    }
    if (!S_ISREG(info.st_mode) || access(path.c_str(), R_OK | W_OK) != 0) return false;
    if (info.st_size == 0) return true;
    static constexpr char header[] = "SQLite format 3";
    char start[sizeof header] = {};
    std::ifstream file(path, std::ios::binary);
    return file.read(start, sizeof start) && std::memcmp(start, header, sizeof header) == 0;
}

} // namespace

std::string keepCookies(const std::string& dataFolder) {
    const std::string folder = dataFolder + "/zendrel";
    std::string path = folder + "/cookies.sqlite";
    // Website data kept in memory keeps its cookies there too.
    if (webkit_website_data_manager_is_ephemeral(engineData()) || !usableStore(folder, path))
        return "";
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(engineData()), path.c_str(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    return path;
}

} // namespace zendrel
