#pragma once

#include <string>

namespace zendrel {

// Keeps the engine's cookies, for every view, in a SQLite file of Zendrel's own in the user's
// data folder (zendrel/cookies.sqlite), so that a sign-in survives a restart. A store that cannot
// be used (a folder that cannot be made or written, a file that is no SQLite database, a symbolic
// link) leaves the cookies in memory. A new store is made readable by the user alone (0600).
// Returns the store's path, or "" when the cookies stay in memory.
std::string keepCookies(const std::string& dataFolder);

} // namespace zendrel
