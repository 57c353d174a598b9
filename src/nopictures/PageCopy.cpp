/*
 * Replaces the page copy in a folder by way of a temporary file: create, write, close, rename. The
 * first error is kept and skips the steps after it, except the close.
 */
#include "PageCopy.h"

#include "Failure.h"
#include "Text.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zendrel {
namespace {

[[noreturn]] void fail(const std::string& path, int error) {
    throw Failure(failures::FileError,
                  "Can't write the page copy " + path + ": " + std::strerror(error));
}

} // namespace

std::string pageCopyPath(const std::string& folder) {
    return folder + "/cache.htm";
}

void writePageCopy(const std::string& folder, const std::string& bytes) {
    const std::string path = pageCopyPath(folder);
    // In the same folder, because a rename cannot cross file systems; mkostemp fills in the X's in
    // place.
    std::string temporary = folder + "/.cache.htm.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) fail(path, errno);
    const std::string record = quotedRecord(bytes);
    // mkostemp creates the file readable by its owner alone.
    int error = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    for (std::size_t written = 0; !error && written < record.size();) {
        const ssize_t n = ::write(fd, record.data() + written, record.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            error = errno;
        else
            written += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    // The error was saved in a variable because unlink may change errno.
    if (error) {
        ::unlink(temporary.c_str());
        fail(path, error);
    }
}

} // namespace zendrel
