#pragma once

#include <string>

namespace zendrel {

// The path of the page copy in the program's folder.
std::string pageCopyPath(const std::string& folder);

// Writes the fetched bytes as one quoted record to the page copy. The copy is written whole
// to a temporary file beside it and renamed over it, so that no reader, in this program or
// another, ever sees half a copy. A failure leaves the earlier copy as it was.
void writePageCopy(const std::string& folder, const std::string& bytes);

} // namespace zendrel
