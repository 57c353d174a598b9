#pragma once

// The arithmetic of a page's zoom and the words of a search's match count, plain rules that
// the window's keys and its Find window use.
#include <string>

namespace zendrel {

// Zoom levels as the engine takes them: 1.0 is 100 %.
inline constexpr double zoomSmallest = 0.3;
inline constexpr double zoomLargest = 3.0;
inline constexpr double zoomNormal = 1.0;

// The next step up or down from a level, which need not be a step itself (a level set some
// other way); the ends stay where they are.
double zoomedIn(double level);
double zoomedOut(double level);

// What the Find window says for a count: "No matches", "1 match", "3 matches", and for a count
// above the most that are counted, "More than 1000 matches".
std::string matchCountText(unsigned count, unsigned mostCounted);

} // namespace zendrel
