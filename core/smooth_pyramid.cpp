// The sRGB tables and the halvings the smooth turn averages from.
#include <algorithm>
#include <array>
#include <cmath>

#include "core/rotation.h"
#include "core/smooth_turn_p.h"

namespace swivex {

namespace {

struct SrgbTables {
    std::array<uint16_t, 256> decode{};
    std::array<uint8_t, 4096> encode{};
};

double LinearOf(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

double EncodedOf(double linear) {
    return linear <= 0.0031308 ? linear * 12.92 : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
}

SrgbTables MakeTables() {
    SrgbTables t;
    for (int c = 0; c < 256; ++c) {
        t.decode[static_cast<std::size_t>(c)] = static_cast<uint16_t>(std::lround(LinearOf(c / 255.0) * 65535.0));
    }
    for (int i = 0; i < 4096; ++i) {
        const double linear = (i * 16 + 8) / 65535.0;
        t.encode[static_cast<std::size_t>(i)] = static_cast<uint8_t>(std::lround(std::min(1.0, EncodedOf(linear)) * 255.0));
    }
    // Every code's own bucket gives the code back, so a pixel that is only itself (angle 0,
    // one to one, inside the picture) keeps its exact value. The dark codes lie more than a
    // bucket apart, so no two codes share one.
    for (int c = 0; c < 256; ++c) {
        t.encode[t.decode[static_cast<std::size_t>(c)] >> 4] = static_cast<uint8_t>(c);
    }
    return t;
}

const SrgbTables& Tables() {
    static const SrgbTables tables = MakeTables();
    return tables;
}

} // namespace

uint16_t DecodeSrgb(uint8_t code) { return Tables().decode[code]; }
uint8_t EncodeSrgb(uint16_t linear) { return Tables().encode[linear >> 4]; }

namespace smooth {

const uint16_t* DecodeTable() { return Tables().decode.data(); }
const uint8_t* EncodeTable() { return Tables().encode.data(); }

} // namespace smooth

PictureAlpha LevelAlpha(PictureAlpha picture, int32_t level) {
    return level == 0 || picture == PictureAlpha::Opaque ? picture : PictureAlpha::Straight;
}

namespace {

// One level from the one below: each pixel the premultiplied linear average of its 2 x 2
// block (rounded), the last column and row taking the odd one left over as well; a side of
// one pixel stays one pixel, its blocks one pixel across.
// The same for an opaque picture, 2 x 2 blocks inside the level: the sum of four decodes,
// rounded to the average (as the general case gives it when every alpha is 255).
void HalveOpaqueRow(const PixelBuffer32& below, int32_t y, int32_t count, uint32_t* out) {
    const uint16_t* dec = smooth::DecodeTable();
    const uint8_t* enc = smooth::EncodeTable();
    const auto* top = reinterpret_cast<const uint8_t*>(below.pixels.data() + std::size_t(2 * y) * below.width);
    const uint8_t* bottom = top + std::size_t(below.width) * 4;
    for (int32_t x = 0; x < count; ++x, top += 8, bottom += 8) {
        uint32_t channel[3];
        for (int c = 0; c < 3; ++c) {
            const uint32_t sum = uint32_t{dec[top[c]]} + dec[top[c + 4]] + dec[bottom[c]] + dec[bottom[c + 4]];
            channel[c] = enc[((sum + 2) / 4) >> 4];
        }
        out[x] = 0xFF000000u | channel[2] << 16 | channel[1] << 8 | channel[0];
    }
}

// The premultiplied linear average of the block [x0, x1) x [y0, y1) of below.
uint32_t AverageBlock(const PixelBuffer32& below, PictureAlpha alpha, uint32_t key, int32_t x0, int32_t x1,
                      int32_t y0, int32_t y1) {
    const uint16_t* dec = smooth::DecodeTable();
    uint64_t sr = 0, sg = 0, sb = 0, sa = 0;
    uint32_t count = 0;
    for (int32_t yy = y0; yy < y1; ++yy) {
        const uint32_t* row = below.pixels.data() + static_cast<std::size_t>(yy) * below.width;
        for (int32_t xx = x0; xx < x1; ++xx) {
            const uint32_t p = row[xx];
            const uint32_t a = AlphaOf(p, alpha, key);
            sr += uint64_t{dec[(p >> 16) & 0xFF]} * a;
            sg += uint64_t{dec[(p >> 8) & 0xFF]} * a;
            sb += uint64_t{dec[p & 0xFF]} * a;
            sa += a;
            ++count;
        }
    }
    const uint32_t outAlpha = static_cast<uint32_t>((sa + count / 2) / count);
    if (sa == 0) {
        return outAlpha << 24;
    }
    return outAlpha << 24 | uint32_t{EncodeSrgb(static_cast<uint16_t>((sr + sa / 2) / sa))} << 16 |
           uint32_t{EncodeSrgb(static_cast<uint16_t>((sg + sa / 2) / sa))} << 8 |
           uint32_t{EncodeSrgb(static_cast<uint16_t>((sb + sa / 2) / sa))};
}

// Empty when stop is set before it is done.
PixelBuffer32 Halve(const PixelBuffer32& below, PictureAlpha alpha, uint32_t key, const std::atomic<bool>* stop) {
    PixelBuffer32 level;
    level.width = std::max(1, below.width / 2);
    level.height = std::max(1, below.height / 2);
    level.pixels = AllocatePixels(level.width, level.height);
    for (int32_t y = 0; y < level.height; ++y) {
        if (stop && y % 64 == 0 && stop->load(std::memory_order_relaxed)) {
            return {};
        }
        uint32_t* out = level.pixels.data() + std::size_t(y) * level.width;
        // All but the last column and row, which may fold in an odd one.
        const int32_t plain = alpha == PictureAlpha::Opaque && y + 1 < level.height ? level.width - 1 : 0;
        HalveOpaqueRow(below, y, plain, out);
        const int32_t y0 = 2 * y, y1 = y + 1 == level.height ? below.height : y0 + 2;
        for (int32_t x = plain; x < level.width; ++x) {
            const int32_t x0 = 2 * x, x1 = x + 1 == level.width ? below.width : x0 + 2;
            out[x] = AverageBlock(below, alpha, key, x0, x1, y0, y1);
        }
    }
    return level;
}

} // namespace

SmoothPyramid::SmoothPyramid(const SmoothPicture& picture, const std::atomic<bool>* stop) {
    if (!picture.pixels) {
        return;
    }
    CheckRotationSource(*picture.pixels);
    if (picture.pixels->empty()) {
        return;
    }
    const PixelBuffer32* below = picture.pixels;
    while (below->width > 1 || below->height > 1) {
        PixelBuffer32 level = Halve(*below, LevelAlpha(picture.alpha, Count()), picture.key, stop);
        if (level.empty()) {
            levels_.clear(); // stopped
            return;
        }
        levels_.push_back(std::move(level));
        below = &levels_.back();
    }
}

std::size_t SmoothPyramid::Bytes() const {
    std::size_t bytes = 0;
    for (const PixelBuffer32& level : levels_) {
        bytes += level.pixels.size() * sizeof(uint32_t);
    }
    return bytes;
}

} // namespace swivex
