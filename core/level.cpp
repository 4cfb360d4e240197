#include "core/level.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace swivex {

namespace {

constexpr int32_t kMaxSide = 1024;
constexpr double kBinDegrees = 0.05;
constexpr int kBins = static_cast<int>(2 * kMaxLevelDegrees / kBinDegrees) + 1;

// Brightness of the picture averaged over blocks of factor x factor pixels, top row first.
struct Grey {
    int32_t width = 0, height = 0;
    std::vector<float> values;
    float at(int32_t x, int32_t y) const { return values[static_cast<std::size_t>(y) * width + x]; }
};

Grey Shrunk(const PixelBuffer32& picture) {
    const int32_t factor = std::max(1, (std::max(picture.width, picture.height) + kMaxSide - 1) / kMaxSide);
    Grey g;
    g.width = picture.width / factor;
    g.height = picture.height / factor;
    g.values.assign(static_cast<std::size_t>(g.width) * g.height, 0.0f);
    for (int32_t y = 0; y < g.height * factor; ++y) {
        const uint32_t* row = &picture.pixels[static_cast<std::size_t>(picture.height - 1 - y) * picture.width];
        float* out = &g.values[static_cast<std::size_t>(y / factor) * g.width];
        for (int32_t x = 0; x < g.width * factor; ++x) {
            const uint32_t p = row[x];
            out[x / factor] += 0.2126f * (p >> 16 & 0xFF) + 0.7152f * (p >> 8 & 0xFF) + 0.0722f * (p & 0xFF);
        }
    }
    const float scale = 1.0f / static_cast<float>(factor * factor);
    for (float& v : g.values) {
        v *= scale;
    }
    return g;
}

struct EdgePixel {
    float x, y, strength;
    bool horizontal; // on an edge nearer horizontal than vertical
};

// The gradients of a straight edge on a pixel grid lean towards the nearer axis, so their
// directions only come close. The lean near `coarse` along which the edges line up best is
// where their strength, summed across lines of that lean, is most concentrated: each edge
// pixel adds to the line through it (the offset across the lean, in whole pixels), and the
// sum of the lines' squares is largest when the edges fall on the fewest lines.
double Sharpest(const std::vector<EdgePixel>& edges, double coarse, int32_t width, int32_t height) {
    const int32_t span = 2 * (width + height) + 4;
    std::vector<double> lines(static_cast<std::size_t>(2 * span));
    double bestLean = coarse, bestScore = -1;
    const auto consider = [&](double lean) {
        const double radians = lean * M_PI / 180, c = std::cos(radians), s = std::sin(radians);
        std::fill(lines.begin(), lines.end(), 0.0);
        for (const EdgePixel& e : edges) {
            // Across a horizontal edge leaning by `lean`: y cos + x sin; across an upright one:
            // x cos - y sin (y grows downwards).
            const double across = e.horizontal ? e.y * c + e.x * s : e.x * c - e.y * s;
            const auto line = static_cast<std::size_t>(std::lround(across) + width + height + 2) +
                              (e.horizontal ? 0 : static_cast<std::size_t>(span));
            lines[line] += e.strength;
        }
        double score = 0;
        for (double v : lines) {
            score += v * v;
        }
        if (score > bestScore) {
            bestScore = score;
            bestLean = lean;
        }
    };
    // Three degrees either way in tenths, then the best tenth in hundredths.
    for (int step = -30; step <= 30; ++step) {
        consider(coarse + step * 0.1);
    }
    const double near = bestLean;
    for (int step = -10; step <= 10; ++step) {
        consider(near + step * 0.01);
    }
    return std::clamp(bestLean, -kMaxLevelDegrees, kMaxLevelDegrees);
}

} // namespace

std::optional<double> LevelAngle(const PixelBuffer32& picture) {
    if (picture.width < 8 || picture.height < 8 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
        return std::nullopt;
    }
    const Grey g = Shrunk(picture);
    if (g.width < 8 || g.height < 8) {
        return std::nullopt;
    }
    // Each pixel's gradient (Sobel) is perpendicular to the edge through it. Its lean from the
    // nearer of horizontal and vertical, counter-clockwise on the screen, votes by strength.
    std::vector<double> votes(kBins, 0.0);
    std::vector<EdgePixel> edges;
    double total = 0;
    for (int32_t y = 1; y + 1 < g.height; ++y) {
        for (int32_t x = 1; x + 1 < g.width; ++x) {
            const float gx = (g.at(x + 1, y - 1) + 2 * g.at(x + 1, y) + g.at(x + 1, y + 1)) -
                             (g.at(x - 1, y - 1) + 2 * g.at(x - 1, y) + g.at(x - 1, y + 1));
            const float gy = (g.at(x - 1, y + 1) + 2 * g.at(x, y + 1) + g.at(x + 1, y + 1)) -
                             (g.at(x - 1, y - 1) + 2 * g.at(x, y - 1) + g.at(x + 1, y - 1));
            const double strength = std::hypot(gx, gy);
            if (strength < 100) { // a step of about 25 levels: texture and noise stay out
                continue;
            }
            // The edge runs along (-gy, gx) with y down: its angle on the screen, folded onto
            // the nearer axis.
            const double degrees = std::atan2(-gx, -gy) * 180 / M_PI;
            double lean = std::fmod(degrees, 90.0);
            if (lean >= 45) {
                lean -= 90;
            } else if (lean < -45) {
                lean += 90;
            }
            total += strength;
            if (std::abs(lean) > kMaxLevelDegrees) {
                continue;
            }
            const int bin = static_cast<int>(std::lround((lean + kMaxLevelDegrees) / kBinDegrees));
            votes[static_cast<std::size_t>(bin)] += strength;
            const bool horizontal = std::abs(std::remainder(degrees, 180.0)) < 45;
            edges.push_back({static_cast<float>(x), static_cast<float>(y), static_cast<float>(strength), horizontal});
        }
    }
    if (total == 0) {
        return std::nullopt;
    }
    // Votes spread by a quarter of a degree: the gradients of one straight edge scatter.
    constexpr int kSpread = 5; // bins, one standard deviation
    std::vector<double> smooth(kBins, 0.0);
    for (int i = 0; i < kBins; ++i) {
        for (int k = -3 * kSpread; k <= 3 * kSpread; ++k) {
            if (i + k >= 0 && i + k < kBins) {
                smooth[static_cast<std::size_t>(i)] +=
                    votes[static_cast<std::size_t>(i + k)] * std::exp(-0.5 * k * k / (kSpread * kSpread));
            }
        }
    }
    const auto peak = std::max_element(smooth.begin(), smooth.end());
    const int best = static_cast<int>(peak - smooth.begin());
    // A lean that stands out: its peak twice what every lean gets on average. Photos of boards
    // and buildings, whose texture votes for every lean, peak at 2.2 to 2.8 times; texture or
    // noise alone at about 1.1.
    double mean = 0;
    for (double v : smooth) {
        mean += v;
    }
    mean /= kBins;
    if (*peak < 2 * mean) {
        return std::nullopt;
    }
    // The peak's top between bins, from the parabola through it and its neighbours.
    double offset = 0;
    if (best > 0 && best + 1 < kBins) {
        const double a = smooth[static_cast<std::size_t>(best - 1)], b = *peak, c = smooth[static_cast<std::size_t>(best + 1)];
        const double curve = a - 2 * b + c;
        offset = curve < 0 ? 0.5 * (a - c) / curve : 0;
    }
    const double coarse = (best + offset) * kBinDegrees - kMaxLevelDegrees;
    return -Sharpest(edges, coarse, g.width, g.height); // turning back by the lean levels it
}

} // namespace swivex
