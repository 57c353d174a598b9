#pragma once

#include <string>

namespace zendrel {

// Keeps the engine's cookies, for every view, in a SQLite file of Zendrel's own in the user's
// data folder (zendrel/cookies.sqlite), so that a sign-in survives a restart. A store that cannot
// be used (a folder that cannot be made or written, a file that is no SQLite database) leaves the
// cookies in memory. Returns the store's path, or "" when the cookies stay in memory.
std::string keepCookies(const std::string& dataFolder);

} // namespace zendrel
