// Fitting a check box caption to its room: the size a search over the sizes finds is the
// one that trying each size downwards finds, with a handful of text layouts at most.
#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetrics>

#include "platform/widgets/caption_wrap.h"

namespace swivex {
namespace {

// The plain reference: one size smaller at a time until the caption fits.
int LinearFit(int start, int smallest, int room, const std::function<int(int)>& widthAt) {
    int size = start;
    while (size > smallest && widthAt(size) > room) --size;
    return size;
}

TEST(CaptionFit, FindsTheSizeTheLinearSearchFinds) {
    const struct {
        const char* what;
        int start, smallest, room;
        std::function<int(int)> widthAt;
    } cases[] = {
        {"fits at the start", 20, 8, 500, [](int s) { return s * 10; }},
        {"fits at once below", 20, 8, 190, [](int s) { return s * 10; }},
        {"fits half way", 80, 8, 400, [](int s) { return s * 10; }},
        {"fits only at the floor", 80, 8, 80, [](int s) { return s * 10; }},
        {"never fits", 80, 8, 10, [](int s) { return s * 10; }},
        {"start below the floor", 6, 8, 10, [](int s) { return s * 10; }},
        {"start at the floor", 8, 8, 10, [](int s) { return s * 10; }},
        {"steps of equal widths", 80, 8, 333, [](int s) { return (s / 3) * 30; }},
        {"huge start", 100000, 8, 12345, [](int s) { return s * 7; }},
    };
    for (const auto& c : cases) {
        int layouts = 0;
        const auto counted = [&](int s) {
            ++layouts;
            return c.widthAt(s);
        };
        EXPECT_EQ(LargestFittingPixelSize(c.start, c.smallest, c.room, counted),
                  LinearFit(c.start, c.smallest, c.room, c.widthAt))
            << c.what;
        // Trying each size took up to start - smallest layouts (99992 for the huge start).
        const int range = std::max(1, c.start - c.smallest);
        EXPECT_LE(layouts, int(std::ceil(std::log2(range))) + 1) << c.what;
    }
}

// With real text layouts of one face: every room from too narrow to wide enough.
TEST(CaptionFit, MatchesTheLinearSearchWithRealFonts) {
    const QString caption = QStringLiteral("Draw the turned picture smoothly, Ёжик");
    QFont font(QStringLiteral("DejaVu Sans"));
    const auto widthAt = [&](int pixels) {
        font.setPixelSize(pixels);
        return QFontMetrics(font).horizontalAdvance(caption);
    };
    for (int room = 20; room <= 2400; room += 37) {
        EXPECT_EQ(LargestFittingPixelSize(80, 8, room, widthAt), LinearFit(80, 8, room, widthAt)) << room;
    }
}

} // namespace
} // namespace swivex
