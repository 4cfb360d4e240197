#pragma once
// The pictures the benchmarks make for themselves: the same pixels on every run and platform,
// rows bottom row first as PixelBuffer32 holds them, the fourth byte 0. Links no Qt.

#include <cstdint>

#include "core/pixels.h"

namespace swivex::bench {

// A photo for timing, quick to make at 6000 x 4000: smooth gradients with grain, so no run of
// pixels repeats.
PixelBuffer32 GrainPhoto(int32_t width, int32_t height);

// A photo as a camera's sensor leaves it: smooth light with independent noise in every sample
// (about 3 levels standard deviation), so that nothing repeats, across rows or along them.
// GrainPhoto's grain is a hash of x * 7 + y * 13, whose runs recur for a deflate search to find.
PixelBuffer32 SensorNoisePhoto(int32_t width, int32_t height);

// A photo for measuring quality: gradients, sines from the picture's width down to about 2.2
// pixels with amplitude falling slowly with frequency, hard-edged discs and a shadow edge.
PixelBuffer32 SyntheticPhoto(int32_t width, int32_t height);

// Every pixel unlike its neighbours: the pixel in column x of row y from the top is the
// multiplicative hash of y * width + x.
PixelBuffer32 HashNoise(int32_t width, int32_t height);
uint32_t HashNoisePixel(int32_t x, int32_t yFromTop, int32_t width);

// Black and white only: one-pixel columns, seeded binary noise, a one-pixel checkerboard.
PixelBuffer32 Stripes(int32_t width, int32_t height);
PixelBuffer32 BinaryNoise(int32_t width, int32_t height);
PixelBuffer32 Checkerboard(int32_t width, int32_t height);

} // namespace swivex::bench
