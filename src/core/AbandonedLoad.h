#pragma once

namespace zendrel {

// Whose main-frame load ended without committing, and what stands at its address.
enum class AbandonedLoad {
    windowsOwn,        // the window asked for it: an address typed or chosen, history, reload
    pagesFailureShown, // a page started it, and a page telling of its failure stands there
    pagesOwn,          // a page started it, and nothing on screen is at its address
};

} // namespace zendrel
