#pragma once

#include <string>
#include <string_view>

namespace zendrel {

// The status texts that pass from the web view to its window. The view builds them here and
// status tracking reads them here, so the two sides cannot drift apart.

// A page being opened: "Opening page ", its address and "...".
std::string announcement(std::string_view address);
// A status text that announces a page being opened: it begins with "Opening page".
bool isAnnouncement(std::string_view text);
// The announced page's address: the text less its first 12 and last 3 characters, so that
// it begins with the blank after "Opening page". Fails for texts under 15 characters.
std::string announcedAddress(std::string_view text);

// Something other than a web page being loaded: "Loading ", what it is and "...".
std::string loadingText(std::string_view what);

// The end of loading, as the view says it.
inline constexpr std::string_view endOfLoading = "Done";
// The end of loading: "Done" or the empty text, exactly.
bool isEndOfLoading(std::string_view text);

// What the status line says while nothing loads.
std::string_view idleCaption(bool offline);

// What the status line shows of a text: its first 1,000 characters. Laying out a longer one
// (a link of megabytes) would hold the window up for seconds.
std::string statusLineText(std::string_view text);

} // namespace zendrel
