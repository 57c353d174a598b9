#pragma once

#include <vector>

#include <cairomm/context.h>

namespace zendrel {

struct Colour {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Colour&) const = default;
};

// How a colour drawn on the client surface is shown on the window's background: as drawn
// where the background is light; where it is dark, nearly black would hardly be seen, and the
// theme's text colour, made to be read on that background, stands in for it.
bool isDark(Colour background);
Colour shownOn(Colour drawn, Colour background, Colour text);

// A box drawn on the client surface, corners in twips.
struct DrawnBox {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Colour colour;
    bool filled = false;
    bool operator==(const DrawnBox&) const = default;
};

// What was drawn on a window's client surface since its last Cls, in the order drawn, less
// every box that a later one paints wholly over: such a box can no longer be seen, so a page
// that loads for hours keeps a short list and the picture is the same as with every box.
class Drawing {
  public:
    void Line(const DrawnBox& box);
    void Cls() { boxes_.clear(); }
    const std::vector<DrawnBox>& boxes() const { return boxes_; }

    // Paints the boxes in order, in pixels from the surface's top left, in their colours as
    // shown on the background.
    void paint(const Cairo::RefPtr<Cairo::Context>& cr, Colour background, Colour text) const;
    static void paint(const Cairo::RefPtr<Cairo::Context>& cr, const DrawnBox& box);

  private:
    std::vector<DrawnBox> boxes_;
};

} // namespace zendrel
