/*
 * Converts a font's size between points and the signed pixel height it stores, and builds the
 * matching Qt font from that state.
 */
#include "platform/graphics/canvas_tools.h"

#include <QFont>

#include <cstdlib>

namespace swivex {

int32_t TFont::Size() const {
    // Pixels to points, rounding halves away from zero.
    const int64_t p = -static_cast<int64_t>(height_) * 72;
    const int64_t q = kScreenPixelsPerInch;
    return static_cast<int32_t>(p >= 0 ? (p + q / 2) / q : -((-p + q / 2) / q));
}

void TFont::SetSize(int32_t points) {
    const int64_t p = static_cast<int64_t>(points) * kScreenPixelsPerInch;
    // 8 points give (768 + 36) / 72 = 11, stored as -11, which Size turns back into 8.
    height_ = static_cast<int32_t>(-(p >= 0 ? (p + 36) / 72 : -((-p + 36) / 72)));
}

QFont TFont::ToQFont() const {
    QFont font(QString::fromStdString(name_));
    // Qt needs a positive pixel size, so the sign is dropped and 0 becomes 1.
    font.setPixelSize(std::max(1, std::abs(height_)));
    font.setBold((style_ & fsBold) != 0);
    font.setItalic((style_ & fsItalic) != 0);
    font.setUnderline((style_ & fsUnderline) != 0);
    font.setStrikeOut((style_ & fsStrikeOut) != 0);
    return font;
}

} // namespace swivex
