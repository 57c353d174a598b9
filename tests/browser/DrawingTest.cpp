#include "Drawing.h"
#include "ProgressBar.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <cairomm/surface.h>
#include <gtest/gtest.h>

namespace zendrel {
namespace {

constexpr Colour fill = progressBar::fill;
constexpr Colour frame = progressBar::frame;

// The picture that boxes painted in order leave on a white surface.
struct Picture {
    static constexpr int width = 220, height = 480;
    std::vector<std::uint32_t> pixels;

    explicit Picture(const std::vector<DrawnBox>& boxes) {
        auto image = Cairo::ImageSurface::create(Cairo::FORMAT_RGB24, width, height);
        auto cr = Cairo::Context::create(image);
        cr->set_source_rgb(1, 1, 1);
        cr->paint();
        for (const DrawnBox& box : boxes)
            Drawing::paint(cr, box);
        image->flush();
        for (int y = 0; y < height; ++y) {
            const auto* row =
                reinterpret_cast<const std::uint32_t*>(image->get_data() + y * image->get_stride());
            pixels.insert(pixels.end(), row, row + width);
        }
    }
    // Where two pictures first differ, or nothing when they are the same.
    std::string differenceFrom(const Picture& other) const {
        for (std::size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != other.pixels[i])
                return "pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                       ")";
        return "";
    }
};

// Draws on both the drawing and a list that keeps every box.
struct Both {
    Drawing kept;
    std::vector<DrawnBox> all;
    void Line(const DrawnBox& box) {
        kept.Line(box);
        all.push_back(box);
    }
    // What the window draws for one progress value: the fill, then the frame.
    void progress(int p, int barTop = 6155) {
        const auto top = static_cast<float>(barTop), bottom = static_cast<float>(barTop + 50);
        Line({50, top, static_cast<float>(p), bottom, fill, true});
        Line({50, top, 3000, bottom, frame, false});
    }
};

TEST(Drawing, KeepsThePictureOfEveryBox) {
    struct Row {
        const char* name;
        std::function<void(Both&)> draw;
    } rows[] = {
        {"a load that rises",
         [](Both& b) {
             for (int p = 300; p <= 3000; p += 150)
                 b.progress(p);
         }},
        {"a load that falls back",
         [](Both& b) {
             for (int p = 3000; p >= 1; p -= 97)
                 b.progress(p);
         }},
        {"values left of the frame",
         [](Both& b) {
             for (int p : {1, 15, 49, 30, 10, 45, 60})
                 b.progress(p);
         }},
        {"one value again and again",
         [](Both& b) {
             for (int i = 0; i < 20; ++i)
                 b.progress(1500);
         }},
        {"the bar moved by a resize between values",
         [](Both& b) {
             b.progress(1000, 6155);
             b.progress(1500, 6000);
             b.progress(500, 6155);
             b.progress(2000, 6010);
             b.progress(2000, 0);
         }},
        {"a bar at the top of the surface", [](Both& b) { b.progress(1500, 0); }},
        {"frames of one or two pixels, which fold onto themselves",
         [](Both& b) {
             b.Line({50, 100, 3000, 100, frame, false});
             b.Line({50, 100, 3000, 100, frame, false});
             b.Line({0, 200, 3000, 1000, fill, true});
             b.Line({45, 200, 45, 1000, frame, false});
             b.Line({30, 200, 45, 1000, frame, false});
             b.Line({0, 300, 3000, 320, frame, false});
             b.Line({0, 300, 3000, 300, fill, true});
         }},
        {"boxes on a frame's edges and inside it",
         [](Both& b) {
             b.Line({150, 1500, 150, 3000, fill, true});    // on the left edge
             b.Line({300, 1800, 600, 2100, fill, true});    // inside
             b.Line({150, 1500, 3000, 1500, frame, false}); // a line on the top edge
             b.Line({150, 1500, 3000, 3000, frame, false}); // the frame
             b.Line({150, 1500, 3000, 3000, fill, true});
             b.Line({150, 1500, 3000, 3000, frame, false});
         }},
        {"corners given in any order",
         [](Both& b) {
             b.Line({3000, 4000, 50, 3950, fill, true});
             b.Line({50, 3950, 1500, 4000, fill, true});
             b.Line({3000, 3950, 50, 4000, frame, false});
         }},
        {"values at random, the bar moving",
         [](Both& b) {
             std::uint32_t seed = 12345;
             const auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
             for (int i = 0; i < 3000; ++i)
                 b.progress(static_cast<int>(next() % 3000) + 1,
                            next() % 8 == 0 ? static_cast<int>(next() % 6000) : 6155);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Both both;
        row.draw(both);
        EXPECT_EQ(Picture(both.kept.boxes()).differenceFrom(Picture(both.all)), "");
        EXPECT_LE(both.kept.boxes().size(), both.all.size());
    }
}

// A page that never finishes: the list stays as short after a million progress values as
// after the first few.
TEST(Drawing, ANeverEndingLoadKeepsAShortList) {
    Drawing creeping;
    for (int i = 0; i < 1000000; ++i) {
        const float p = 300 + 2699.0f * static_cast<float>(i) / (static_cast<float>(i) + 1000);
        creeping.Line({50, 6155, p, 6205, fill, true});
        creeping.Line({50, 6155, 3000, 6205, frame, false});
    }
    EXPECT_EQ(creeping.boxes().size(), 2u);

    // Values that go up and down: one fill for each end it can have in pixels, and the frame.
    Drawing wavering;
    std::uint32_t seed = 1;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const auto p = static_cast<float>(seed % 3000 + 1);
        wavering.Line({50, 6155, p, 6205, fill, true});
        wavering.Line({50, 6155, 3000, 6205, frame, false});
    }
    EXPECT_LE(wavering.boxes().size(), 4u + 198u + 1u);

    wavering.Cls();
    EXPECT_TRUE(wavering.boxes().empty());
}

// The bar keeps its nearly black colours on a light background and takes the theme's text
// colour on a dark one, where it could hardly be seen.
TEST(Drawing, TheBarStandsOutFromItsBackground) {
    constexpr Colour lightText{46, 52, 54}, darkText{238, 238, 236};
    struct Row {
        const char* name;
        Colour background, text;
        Colour shownFill, shownFrame;
    } rows[] = {
        {"the light theme's grey", {246, 245, 244}, lightText, fill, frame},
        {"white", {255, 255, 255}, lightText, fill, frame},
        {"the dark theme's grey", {53, 53, 53}, darkText, darkText, darkText},
        {"black", {0, 0, 0}, darkText, darkText, darkText},
        {"a dark blue", {20, 30, 90}, {255, 255, 255}, {255, 255, 255}, {255, 255, 255}},
        {"a saturated yellow, light to the eye", {255, 220, 0}, lightText, fill, frame},
        {"just below the middle grey", {127, 127, 127}, darkText, darkText, darkText},
        {"the middle grey", {128, 128, 128}, lightText, fill, frame},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(shownOn(fill, row.background, row.text), row.shownFill);
        EXPECT_EQ(shownOn(frame, row.background, row.text), row.shownFrame);
    }
}

// What screen readers are told of the bar: where it stands and how far its fill has come over
// the frame, whatever the progress events drew since the last clear.
TEST(ProgressBar, ShowsHowFarItsFillHasCome) {
    constexpr float top = 5760;
    struct Row {
        const char* name;
        std::vector<std::int32_t> progress; // the progress events, each a fill and the frame
        std::optional<double> percent;      // nothing: not shown
    } rows[] = {
        {"clear", {}, std::nullopt},
        {"the frame's left edge", {50}, 0},
        {"halfway", {1525}, 50},
        {"full", {3000}, 100},
        {"a fill left of the frame", {20}, 0},
        {"a shorter fill leaves the longer one", {2525, 1000}, 2475.0 / 2950 * 100},
        {"growing", {100, 800, 1525}, 50},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Drawing drawing;
        for (std::int32_t p : row.progress) {
            drawing.Line({progressBar::left, top, static_cast<float>(p), top + progressBar::height,
                          fill, true});
            drawing.Line({progressBar::left, top, static_cast<float>(progressBar::length),
                          top + progressBar::height, frame, false});
        }
        const auto shown = progressBar::shown(drawing.boxes());
        ASSERT_EQ(shown.has_value(), row.percent.has_value());
        if (!shown) continue;
        EXPECT_DOUBLE_EQ(shown->percent, *row.percent);
        EXPECT_EQ(shown->left, std::min(progressBar::left, static_cast<float>(row.progress[0])));
        EXPECT_EQ(shown->right, progressBar::length);
        EXPECT_EQ(shown->top, top);
        EXPECT_EQ(shown->bottom, top + progressBar::height);
    }
}

} // namespace
} // namespace zendrel
