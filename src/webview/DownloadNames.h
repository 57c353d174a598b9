#pragma once

// Where a download is saved and under which name: plain rules, no display.
#include <string>
#include <string_view>

namespace zendrel {

// The longest name a download is given, in bytes: room is left below the file system's 255
// for a " (n)" suffix and the name of the file the bytes go to first.
inline constexpr std::size_t downloadNameMax = 200;

// The name a download is saved under: the one the server suggested, or else the address's
// last path segment, or else "download". Path separators, control characters and the line
// and paragraph separators become '_', invalid UTF-8 bytes too; leading dots and blanks go
// (no hidden file, never "." or ".."), so do trailing dots and blanks; a long name is cut at a
// character, keeping its extension whole when that is up to 64 bytes.
std::string downloadName(std::string_view suggested, std::string_view uri);

// The name with " (n)" before its extension: numberedName("a.pdf", 2) is "a (2).pdf";
// n = 0 is the name itself.
std::string numberedName(std::string_view name, int n);

// The folder downloads go to: the first of the given candidates that is an absolute path,
// in order the user's download folder as the environment names it, as the desktop's folder
// list names it, and the home folder.
std::string downloadFolder(std::string_view fromEnvironment, std::string_view fromDesktop,
                           std::string_view home);

} // namespace zendrel
