/*
 * Finds the running executable's folder through the kernel's /proc link.
 */
#include "ProgramFolder.h"

#include <filesystem>
#include <system_error>

namespace zendrel {

std::string programFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    // The error code keeps this from throwing; failing too, it gives "".
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

} // namespace zendrel
