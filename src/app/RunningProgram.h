#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zendrel {

// Hands a start's arguments (the program's name first) to the Zendrel that runs on this
// session bus, as its own start would have them read, from folder; returns the status the
// start then exits with, or nothing when no Zendrel can be reached there. It needs nothing of
// the toolkit or the engine, so a start that hands over costs little more than its exec.
std::optional<int> handToRunningProgram(const std::vector<std::string>& arguments,
                                        const std::string& folder);

// The name of the entry point of the program's library, and its form.
inline constexpr const char* programEntryName = "zendrelRunProgram";
using ProgramEntry = int (*)(int argc, char** argv);

} // namespace zendrel
