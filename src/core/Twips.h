#pragma once

namespace zendrel {

// Twips reach the toolkit at 15 to the logical pixel (1440 twips an inch, 96 pixels an inch);
// the toolkit's own scale factor covers HiDPI.
inline constexpr float twipsPerPixel = 15.0f;
inline int toPixels(float twips) {
    return static_cast<int>(twips / twipsPerPixel + (twips >= 0 ? 0.5f : -0.5f));
}
inline float toTwips(int pixels) {
    return static_cast<float>(pixels) * twipsPerPixel;
}

} // namespace zendrel
