#pragma once

// What the status line says of a running download: plain rules, no display.
#include <cstdint>
#include <string>

namespace zendrel {

// A size as the user reads it: "0 bytes", "1 byte", "999 bytes", then one decimal of kB, MB,
// GB or TB (powers of 1000, as the desktop's file manager counts).
std::string downloadSize(std::uint64_t bytes);

// "Downloading " + name + "...", then the bytes so far: of how many with the part done when
// the length is known ("Downloading a.zip... 5.0 MB of 20.0 MB (25 %)"), alone when it is not
// ("Downloading a.zip... 12.3 MB"), nothing more before the first byte of an unknown length.
// total is 0 for an unknown length; the part done is rounded down, so 100 % is only whole.
std::string downloadProgress(const std::string& name, std::uint64_t received, std::uint64_t total);

} // namespace zendrel
