#pragma once
// The turned picture at full size, as good as it gets: what a program saves or exports, not
// the screen's per-frame path. Standard library only.

#include <cstdint>
#include <optional>

#include "core/geometry.h"
#include "core/pixels.h"
#include "core/rotation.h"

namespace swivex {

struct FineTurnOptions {
    // Whether the picture's fourth byte is straight alpha; without, every pixel is opaque.
    bool hasAlpha = false;
    // The size of the turned picture, its centre on the picture's centre: FineTurnSize
    // without. (A round trip turns back onto the picture's own size.)
    std::optional<TSize> canvas;
    // The part of the turned picture to make, in its pixels (rows from the top), as the crop
    // to the picture gives it; the whole turned picture without.
    std::optional<TRect> area;
    // Whether pixels on the picture's edge are covered only in part (the anti-aliased rim).
    // Off for a crop that lies inside the picture: its pixels are then all opaque.
    bool rim = true;
    // Threads to share the rows among.
    int threads = 2;
    // The filter's instructions: AVX2 where the processor has it unless Portable is asked
    // for. Both give the same pixels.
    SamplingInstructions instructions = SamplingInstructions::Best;
};

// The width and height of the turned picture: the same whole-pixel size as the exact turn's
// (ComputeRotatedSize).
TSize FineTurnSize(int32_t width, int32_t height, long double angleDegrees);

// Turns picture (bottom row first) by angleDegrees, counter-clockwise on the screen, about its
// centre into FineTurnSize (or options.canvas; or options.area of either). Each pixel is the
// Lanczos-3 filter (a windowed sinc, sharper than a cubic) of the 6 x 6 picture pixels around
// the point it comes from, in linear light with premultiplied alpha; beyond the picture lies nothing, so the rim is anti-aliased
// and the corners are see-through. Straight alpha out (0 for a pixel nothing covers). At a
// whole number of quarter turns every pixel is its picture pixel exactly. Throws like
// CheckRotationSource for a picture the rotation cannot hold, and std::bad_alloc when memory
// runs out.
PixelBuffer32 FineTurn(const PixelBuffer32& picture, long double angleDegrees, const FineTurnOptions& options = {});

} // namespace swivex
