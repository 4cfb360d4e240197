#pragma once
// The smooth turn: a picture turned and stretched into a destination rectangle with each
// screen pixel the average of the picture area under it (in linear light, alpha
// premultiplied), bilinear when the picture is enlarged, and its rim blended by how much of
// each pixel the turned picture covers. The frame is the nearest-pixel turn's (its turned
// size stretched into the destination), with the picture's centre at the frame's centre: at
// angle 0 and the quarter turns the two show every picture pixel in the same place.
//
// Integer arithmetic throughout: every processor gives the same pixels. Standard library only.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"
#include "core/pixels.h"
#include "core/rotation_stretch.h"

namespace swivex {

// How a picture's pixels say what is see-through.
enum class PictureAlpha : uint8_t {
    Opaque,    // every pixel is opaque; the fourth byte is ignored
    ColourKey, // pixels whose red, green and blue equal the key are see-through, the rest opaque
    Straight,  // the fourth byte is alpha, not premultiplied (0xAARRGGBB)
};

// The picture as the smooth turn reads it. The pixels must outlive every object made from it.
struct SmoothPicture {
    const PixelBuffer32* pixels = nullptr;
    PictureAlpha alpha = PictureAlpha::Opaque;
    uint32_t key = 0; // 0x00RRGGBB, for ColourKey
};

// The alpha (0 .. 255) of one of a picture's pixels as `alpha` says it: 255 throughout, 0 for
// the key (0x00RRGGBB) and 255 elsewhere, or the fourth byte.
inline uint32_t AlphaOf(uint32_t pixel, PictureAlpha alpha, uint32_t key) {
    switch (alpha) {
    case PictureAlpha::Opaque:
        return 255;
    case PictureAlpha::ColourKey:
        return (pixel & 0x00FFFFFFu) == (key & 0x00FFFFFFu) ? 0 : 255;
    case PictureAlpha::Straight:
        break;
    }
    return pixel >> 24;
}

// Halvings of a picture, each pixel the average of the 2 x 2 pixels beneath it in linear
// light with alpha premultiplied (a picture side of odd length folds its last column or row
// into the last pixel; a side of one pixel stays one, its blocks 1 x 2 or 2 x 1). Built once
// per picture and kept while it stays: together at most a third of the picture's memory, as
// much as the picture for a strip one pixel wide.
class SmoothPyramid {
public:
    SmoothPyramid() = default;
    // Level k is max(1, w / 2) x max(1, h / 2) of level k - 1, halving until both sides are
    // one pixel. Throws std::bad_alloc when memory runs out. Made on another thread, it gives
    // up soon after *stop is set, and is then left without levels.
    explicit SmoothPyramid(const SmoothPicture& picture, const std::atomic<bool>* stop = nullptr);

    // Levels above the picture itself: Level(1) is half its size, Level(Count()) is 1 x 1.
    int32_t Count() const { return static_cast<int32_t>(levels_.size()); }
    // Colour sRGB-encoded, the fourth byte as LevelAlpha says; bottom row first.
    const PixelBuffer32& Level(int32_t k) const { return levels_[static_cast<std::size_t>(k - 1)]; }
    std::size_t Bytes() const;

private:
    std::vector<PixelBuffer32> levels_;
};

// How the pixels of level `level` (0: the picture itself) of a picture whose own pixels say it
// by `picture` tell what is see-through: the halvings hold straight alpha, but those of an
// opaque picture stay opaque.
PictureAlpha LevelAlpha(PictureAlpha picture, int32_t level);

// sRGB and linear light in the integer forms the smooth turn uses: a 16-bit linear value
// (0 .. 65535) per 8-bit code, and back by a 4096-entry table indexed by the top 12 bits.
// EncodeSrgb(DecodeSrgb(c)) == c for every code.
uint16_t DecodeSrgb(uint8_t code);
uint8_t EncodeSrgb(uint16_t linear);

// Which level a footprint of `sourcePerPixel` picture pixels per screen pixel (16.16) is
// averaged from, and the side of the averaging box there (16.16 level pixels, at least 1.0;
// exactly 1.0, bilinear, on the picture itself when it is shown at half its size or larger;
// below 3.0 for a footprint no larger than the turned picture of a full pyramid).
struct SmoothLevel {
    int32_t level = 0;
    int64_t box16 = 65536;
};
SmoothLevel ChooseSmoothLevel(int64_t sourcePerPixel16, int32_t levels);

// A smooth turn of one picture into one destination rectangle, prepared once (the column
// positions of the window); then any run of any row costs its pixels. Pixels are premultiplied
// 0xAARRGGBB (colour premultiplied in sRGB, as Qt's premultiplied images hold it), 0 where the
// turned picture does not reach. The rim's pixels are blended by how much of them the
// turned picture (0 to w, 0 to h in picture pixels) covers, its edges measured in screen
// pixels across each edge, so a picture thinner than a pixel shows its own area. The
// picture and the pyramid must outlive the object.
class SmoothTurn {
public:
    // Empty() when the angle is not finite, the turn is empty or the window misses the
    // rectangle. Checks the picture with CheckRotationSource; throws std::bad_alloc when
    // memory runs out. Every choice of instructions gives the same pixels.
    SmoothTurn(const SmoothPicture& picture, const SmoothPyramid& pyramid, long double angleDegrees,
               const StretchTarget& target, SamplingInstructions instructions = SamplingInstructions::Best);
    ~SmoothTurn();
    SmoothTurn(const SmoothTurn&) = delete;
    SmoothTurn& operator=(const SmoothTurn&) = delete;

    bool Empty() const { return columns_.Empty(); }
    // The destination columns that can be written, [Left, Right), all rows of the rectangle.
    const TRect& Columns() const { return columns_; }
    // Writes destination row `row` (from the rectangle's top), columns [begin, end) within
    // Columns(), to out[0 .. end - begin). Allocates nothing and cannot fail, so a paint that
    // got its turn made lays every run.
    void WriteRun(int32_t row, int32_t begin, int32_t end, uint32_t* out) const;
    // The destination columns [first, second) of row `row` that the turned picture reaches at
    // all (outside them every pixel is 0); empty when it reaches none.
    std::pair<int32_t, int32_t> CoveredColumns(int32_t row) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    TRect columns_;
};

// The window's pixels of a smooth turn, bottom row first (see RotateStretched for the
// window and the empty cases).
PixelBuffer32 RotateStretchedSmooth(const SmoothPicture& picture, const SmoothPyramid& pyramid,
                                    long double angleDegrees, const StretchTarget& target,
                                    SamplingInstructions instructions = SamplingInstructions::Best);

} // namespace swivex
