/*
 * Gives tests a scratch folder on disk and a way to make a folder refuse writes for a while. Both
 * types work through their lifetime: the constructor changes the file system and the destructor
 * undoes it, passing over errors there because a destructor must not throw.
 */
#include "TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zendrel::test {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zendrel-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::write(const std::string& name, const std::string& content) const {
    std::ofstream(file(name), std::ios::binary) << content;
}

std::string TempFolder::read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

namespace {

// Reads the inode's flags before setting them, so that its other flags survive the change.
bool markImmutable(const std::string& folder, bool on) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

SealedFolder::SealedFolder(std::string path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_exec, error);
    // The mark comes last because an immutable folder refuses a change of mode, even from root.
    // Other users skip it: the mode alone stops them.
    sealed_ = !error && (::geteuid() != 0 || markImmutable(path_, true));
}

SealedFolder::~SealedFolder() {
    namespace fs = std::filesystem;
    // Lifted first, or the permissions below could not be restored.
    if (::geteuid() == 0) markImmutable(path_, false);
    std::error_code ignored;
    fs::permissions(path_, fs::perms::owner_all, ignored);
}

} // namespace zendrel::test
