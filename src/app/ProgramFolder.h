#pragma once

#include <string>

namespace zendrel {

// The folder that holds the running executable, without a trailing "/".
std::string programFolder();

} // namespace zendrel
