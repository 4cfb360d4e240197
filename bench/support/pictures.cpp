/*
 * Fills pixel buffers from formulas of column and row, integer hashes, or a generator seeded
 * inside the call, so the size alone decides the content. Each picture function takes storage from
 * Unwritten, writes every pixel and returns the buffer. Where random numbers are used, each draw
 * advances one shared state, so adding, dropping or reordering a draw changes everything drawn
 * after it. SyntheticPhoto hands the same generator to Waves, then to Discs, before its pixel loop
 * starts.
 */
#include "bench/support/pictures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace swivex::bench {

namespace {

// splitmix64: the same numbers on every platform, unlike the standard distributions.
struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Dropping 11 bits leaves 53, which a double holds exactly, so the largest result is 1 - 2^-53
    // and rounding cannot reach 1.
    double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; } // [0, 1)
};

// Sets the size and the storage but no pixel value, so the caller must write each pixel before it
// hands the buffer on.
PixelBuffer32 Unwritten(int32_t width, int32_t height) {
    PixelBuffer32 px;
    px.width = width;
    px.height = height;
    px.pixels = AllocatePixels(width, height);
    return px;
}

uint32_t Grey(bool white) { return white ? 0x00FFFFFFu : 0; }

// fx and fy are radians per pixel along x and y; gain scales the wave separately for each colour
// channel.
struct Wave {
    double fx, fy, phase, amplitude, gain[3];
};
struct Disc {
    double x, y, r, colour[3];
};

// Periods from the picture's width down to about 2.2 pixels, two directions each.
std::vector<Wave> Waves(Random& random, int32_t width) {
    std::vector<Wave> waves;
    // For a width of 655 the periods run 655, 344.7, 181.4 and so on down to 3.9; the next, 2.03,
    // ends the loop, leaving 9 periods and 18 waves.
    for (double period = width; period >= 2.2; period /= 1.9) {
        for (int i = 0; i < 2; ++i) {
            const double direction = random.Unit() * 2 * M_PI, f = 2 * M_PI / period;
            // The braces evaluate left to right, so the phase is drawn after the direction and
            // before the gains. The amplitude falls from 34 at the full width to about 5.6 at a
            // period of 3.9 in a width of 655.
            Wave w{f * std::cos(direction), f * std::sin(direction), random.Unit() * 2 * M_PI,
                   34 * std::pow(period / width, 0.35), {}};
            for (double& g : w.gain) g = 0.6 + 0.6 * random.Unit();
            waves.push_back(w);
        }
    }
    return waves;
}

std::vector<Disc> Discs(Random& random, int32_t width, int32_t height) {
    std::vector<Disc> discs(7);
    for (Disc& d : discs) {
        d.x = random.Unit() * width;
        d.y = random.Unit() * height;
        // A radius is 4 to 20 percent of the width; the centre lies inside the picture, but the
        // disc may reach past its edges.
        d.r = (0.04 + 0.16 * random.Unit()) * width;
        for (double& c : d.colour) c = 255 * random.Unit();
    }
    return discs;
}

} // namespace

PixelBuffer32 GrainPhoto(int32_t width, int32_t height) {
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The shift keeps the top three bits of the hash, a grain of 0 to 7: x = 1, y = 0
            // hashes 7 to 1401181143, which gives 2.
            const uint32_t grain = (static_cast<uint32_t>(x * 7 + y * 13) * 2654435761u) >> 29;
            // Each mask keeps a sum inside its own byte: 254 + 7 wraps to 5 instead of carrying
            // into the next channel.
            px.at(x, y) = ((x * 255 / width + grain) & 0xFF) << 16 | ((y * 255 / height + grain) & 0xFF) << 8 |
                          (((x + y) * 127 / (width + height) + grain) & 0xFF);
        }
    }
    return px;
}

PixelBuffer32 SensorNoisePhoto(int32_t width, int32_t height) {
    Random random{33};
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const double u = double(x) / width, v = double(y) / height;
            // These stay between 60 and 220, and the noise adds less than 10.4 either way, so the
            // clamp below does not flatten any sample.
            const double light[3] = {120 + 80 * u + 20 * std::sin(9 * v), 90 + 60 * v + 25 * std::sin(6 * u + 3 * v),
                                     60 + 50 * (u + v)};
            uint32_t pixel = 0;
            for (int k = 0; k < 3; ++k) {
                // Four uniform numbers summed: near enough a normal distribution, sd 3.
                const uint64_t r = random.Next();
                // One draw supplies all four 16-bit numbers. Their scaled sum less 2 lies in [-2,
                // 2) with a deviation of 1 / sqrt(3), hence the factor sqrt(3) below.
                const double noise = (double(r & 0xFFFF) + double(r >> 16 & 0xFFFF) + double(r >> 32 & 0xFFFF) +
                                      double(r >> 48)) / 65536.0 - 2.0;
                const double level = std::clamp(std::round(light[k] + noise * 3 * std::sqrt(3.0)), 0.0, 255.0);
                pixel = pixel << 8 | static_cast<uint32_t>(level);
            }
            px.at(x, y) = pixel;
        }
    }
    return px;
}

PixelBuffer32 SyntheticPhoto(int32_t width, int32_t height) {
    Random random{22};
    const std::vector<Wave> waves = Waves(random, width);
    const std::vector<Disc> discs = Discs(random, width, height);
    const double base[3][3] = {{150, 70, -30}, {110, -20, 60}, {90, 40, 50}}; // level, x slope, y slope
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            double c[3];
            for (int k = 0; k < 3; ++k) {
                // Measured from the centre, so a slope is the whole change across the picture: 70
                // takes the first channel from 35 below its level to 35 above.
                c[k] = base[k][0] + base[k][1] * (double(x) / width - 0.5) + base[k][2] * (double(y) / height - 0.5);
            }
            for (const Wave& w : waves) {
                const double s = w.amplitude * std::sin(w.fx * x + w.fy * y + w.phase);
                for (int k = 0; k < 3; ++k) c[k] += w.gain[k] * s;
            }
            // Discs blend in list order, so where they overlap the later one weighs more: 100
            // under a disc of 200 becomes 155.
            for (const Disc& d : discs) {
                if ((x - d.x) * (x - d.x) + (y - d.y) * (y - d.y) < d.r * d.r) {
                    for (int k = 0; k < 3; ++k) c[k] = 0.45 * c[k] + 0.55 * d.colour[k];
                }
            }
            // Applied last, so it darkens the discs too. At y = 0 in a width of 655 it starts
            // right of x = 236.7.
            if (0.83 * x - 0.56 * y > 0.3 * width) { // a shadow with a sharp edge
                for (double& v : c) v *= 0.5;
            }
            uint32_t pixel = 0;
            for (int k = 0; k < 3; ++k) {
                // The sums can leave 0 to 255; without the clamp a negative or large value would
                // spill into the channels already packed.
                pixel = pixel << 8 | static_cast<uint32_t>(std::lround(std::clamp(c[k], 0.0, 255.0)));
            }
            px.at(x, y) = pixel;
        }
    }
    return px;
}

uint32_t HashNoisePixel(int32_t x, int32_t yFromTop, int32_t width) {
    // The multiplier is odd, so any 16777216 consecutive indices give different colours. The index
    // is computed in int32_t and must fit it.
    return (static_cast<uint32_t>(yFromTop * width + x) * 2654435761u) & 0x00FFFFFFu;
}

PixelBuffer32 HashNoise(int32_t width, int32_t height) {
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        // Row y counts from the top while the buffer starts at the bottom, so y = 0 goes to row
        // height - 1.
        for (int32_t x = 0; x < width; ++x) px.at(x, height - 1 - y) = HashNoisePixel(x, y, width);
    }
    return px;
}

PixelBuffer32 Stripes(int32_t width, int32_t height) {
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) px.at(x, y) = Grey(x % 2 == 1);
    }
    return px;
}

PixelBuffer32 BinaryNoise(int32_t width, int32_t height) {
    Random random{7};
    PixelBuffer32 px = Unwritten(width, height);
    // The top bit alone decides the colour, one draw for each pixel in storage order.
    for (uint32_t& p : px.pixels) p = Grey(random.Next() >> 63);
    return px;
}

PixelBuffer32 Checkerboard(int32_t width, int32_t height) {
    PixelBuffer32 px = Unwritten(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) px.at(x, y) = Grey((x + y) % 2 == 1);
    }
    return px;
}

} // namespace swivex::bench
