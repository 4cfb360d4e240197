/*
 * Converts between bitmaps and rows of characters, so that tests can draw a picture as text and
 * compare the result as text. Both directions use the same legend, and where entries match alike
 * the last one wins.
 */
#include "tests/platform/graphics/test_support.h"

namespace swivex::test {

std::unique_ptr<TBitmap> BitmapFromRows(const std::vector<std::string>& rows, const std::vector<Legend>& legend) {
    PixelBuffer32 px;
    px.height = static_cast<int32_t>(rows.size());
    // The first row sets the width, so the other rows must be at least as long.
    px.width = rows.empty() ? 0 : static_cast<int32_t>(rows[0].size());
    px.pixels.resize(static_cast<std::size_t>(px.width) * px.height);
    for (int32_t y = 0; y < px.height; ++y) {
        for (int32_t x = 0; x < px.width; ++x) {
            // A character that is not in the legend becomes pixel 0.
            uint32_t value = 0;
            for (const Legend& l : legend) {
                if (l.name == rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]) value = l.pixel;
            }
            // The buffer holds the bottom row first: of three rows, row 0 goes to buffer row 2.
            px.at(x, px.height - 1 - y) = value;
        }
    }
    return TBitmap::FromPixels(std::move(px));
}

std::vector<std::string> RowsOf(const TBitmap& bitmap, const std::vector<Legend>& legend) {
    std::vector<std::string> rows;
    for (int32_t y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        const uint32_t* line = bitmap.ScanLine(y);
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            char c = '?';
            for (const Legend& l : legend) {
                // The fourth byte is left out of the comparison.
                if ((l.pixel & 0xFFFFFFu) == (line[x] & 0xFFFFFFu)) c = l.name;
            }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

} // namespace swivex::test
