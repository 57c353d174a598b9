/*
 * Builds the status texts and takes them apart again from the same two constants, so a changed
 * wording reaches both directions at once. Both constants are ASCII, so their byte sizes serve as
 * character counts for left and mid.
 */
#include "StatusText.h"

#include "Text.h"

namespace zendrel {
namespace {

constexpr std::string_view opening = "Opening page";
constexpr std::string_view ellipsis = "...";
constexpr long statusLineCharacters = 1000;

} // namespace

std::string announcement(std::string_view address) {
    std::string text;
    text.reserve(opening.size() + 1 + address.size() + ellipsis.size());
    text += opening;
    text += ' ';
    text += address;
    text += ellipsis;
    return text;
}

bool isAnnouncement(std::string_view text) {
    return left(text, static_cast<long>(opening.size())) == opening;
}

std::string announcedAddress(std::string_view text) {
    const auto cut = static_cast<long>(opening.size() + ellipsis.size());
    // For "Opening page x...", 17 characters, mid starts at 13 and takes 17 - 15 = 2, giving " x".
    // A bare "Opening page" makes the count -3, and mid throws.
    return mid(text, static_cast<long>(opening.size()) + 1,
               static_cast<long>(charLength(text)) - cut);
}

std::string loadingText(std::string_view what) {
    return "Loading " + std::string(what) + std::string(ellipsis);
}

bool isEndOfLoading(std::string_view text) {
    return text.empty() || text == endOfLoading;
}

std::string_view idleCaption(bool offline) {
    return offline ? "Working Offline" : "Ready";
}

std::string statusLineText(std::string_view text) {
    return left(text, statusLineCharacters);
}

} // namespace zendrel
