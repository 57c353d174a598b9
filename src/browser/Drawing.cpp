#include "Drawing.h"

#include "Twips.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

namespace zendrel {
namespace {

// Whole pixels, both ends inside, as with pixel-addressed drawing.
struct Pixels {
    double left, top, right, bottom;
    bool inside(const Pixels& other) const {
        return left >= other.left && right <= other.right && top >= other.top &&
               bottom <= other.bottom;
    }
};

Pixels pixelsOf(const DrawnBox& box) {
    const auto pixel = [](float twips) { return std::floor(twips / twipsPerPixel); };
    return {pixel(std::min(box.x1, box.x2)), pixel(std::min(box.y1, box.y2)),
            pixel(std::max(box.x1, box.x2)), pixel(std::max(box.y1, box.y2))};
}

// An outline with pixels inside its frame paints just its four edges, each whole and opaque.
// A thinner one is a stroke folded onto itself, whose pixels may be painted only in part.
bool hasInside(const Pixels& p) {
    return p.right - p.left >= 2 && p.bottom - p.top >= 2;
}

std::array<Pixels, 4> edgesOf(const Pixels& p) {
    return {{{p.left, p.top, p.right, p.top},
             {p.left, p.bottom, p.right, p.bottom},
             {p.left, p.top, p.left, p.bottom},
             {p.right, p.top, p.right, p.bottom}}};
}

// Whether every pixel that `earlier` paints is painted over, opaquely, by `later`.
bool paintsOver(const DrawnBox& later, const DrawnBox& earlier) {
    const Pixels over = pixelsOf(later);
    const Pixels under = pixelsOf(earlier);
    // What the earlier box may touch: its whole box, or its edges when it has an inside.
    // Kept on the stack: a long load compares every new box with each kept one.
    const std::array<Pixels, 4> underEdges = edgesOf(under);
    const std::span<const Pixels> touched = earlier.filled || !hasInside(under)
                                                ? std::span<const Pixels>(&under, 1)
                                                : std::span<const Pixels>(underEdges);
    if (later.filled)
        return std::all_of(touched.begin(), touched.end(),
                           [&](const Pixels& piece) { return piece.inside(over); });
    // A stroke folded onto itself may paint a pixel only in part, and so paints over nothing.
    if (!hasInside(over)) return false;
    // A box within the union of the four edges of a frame with an inside lies within one of
    // them, since any two-by-two block inside the frame holds a pixel of its inside.
    const std::array<Pixels, 4> edges = edgesOf(over);
    return std::all_of(touched.begin(), touched.end(), [&](const Pixels& piece) {
        return std::any_of(edges.begin(), edges.end(),
                           [&](const Pixels& edge) { return piece.inside(edge); });
    });
}

} // namespace

void Drawing::Line(const DrawnBox& box) {
    std::erase_if(boxes_, [&](const DrawnBox& earlier) { return paintsOver(box, earlier); });
    boxes_.push_back(box);
}

bool isDark(Colour background) {
    // The eye's weights of red, green and blue: dark is below the middle grey.
    return 299 * background.red + 587 * background.green + 114 * background.blue < 1000 * 128;
}

Colour shownOn(Colour drawn, Colour background, Colour text) {
    return isDark(background) ? text : drawn;
}

void Drawing::paint(const Cairo::RefPtr<Cairo::Context>& cr, Colour background, Colour text) const {
    for (DrawnBox box : boxes_) {
        box.colour = shownOn(box.colour, background, text);
        paint(cr, box);
    }
}

void Drawing::paint(const Cairo::RefPtr<Cairo::Context>& cr, const DrawnBox& box) {
    const Pixels p = pixelsOf(box);
    cr->set_source_rgb(box.colour.red / 255.0, box.colour.green / 255.0, box.colour.blue / 255.0);
    if (box.filled) {
        cr->rectangle(p.left, p.top, p.right - p.left + 1, p.bottom - p.top + 1);
        cr->fill();
    } else {
        cr->set_line_width(1.0);
        cr->rectangle(p.left + 0.5, p.top + 0.5, p.right - p.left, p.bottom - p.top);
        cr->stroke();
    }
}

} // namespace zendrel
