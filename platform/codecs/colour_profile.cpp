#include "platform/codecs/colour_profile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

#include <lcms2.h>

namespace swivex {

namespace {

// Our own Little CMS context, so that its error log (silenced: an unusable profile is
// simply ignored) is ours and not the host program's.
cmsContext Context() {
    static const cmsContext context = [] {
        cmsContext c = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(c, [](cmsContext, cmsUInt32Number, const char*) {});
        return c;
    }();
    return context;
}

struct Profile {
    cmsHPROFILE handle;
    explicit Profile(cmsHPROFILE h) : handle(h) {}
    ~Profile() {
        if (handle) {
            cmsCloseProfile(handle);
        }
    }
    Profile(const Profile&) = delete;
    Profile& operator=(const Profile&) = delete;
};

// Transforms made with cmsFLAGS_NOCACHE may run on several threads at once.
constexpr cmsUInt32Number kFlags = cmsFLAGS_NOCACHE;

cmsHTRANSFORM MakeTransform(cmsHPROFILE from, cmsUInt32Number inFormat, cmsUInt32Number outFormat,
                            cmsUInt32Number extraFlags) {
    Profile srgb(cmsCreate_sRGBProfileTHR(Context()));
    if (!srgb.handle) {
        return nullptr;
    }
    return cmsCreateTransformTHR(Context(), from, inFormat, srgb.handle, outFormat, INTENT_PERCEPTUAL,
                                 kFlags | extraFlags);
}

// Pictures below this many pixels are converted on one thread: starting a second costs more.
constexpr std::size_t kPixelsForTwoThreads = 1 << 18;

} // namespace

// Most RGB profiles in pictures (Adobe RGB, Display P3, ProPhoto and cameras' own) are a
// curve per channel and a matrix. For them a pixel's conversion is three table look-ups whose
// sum is its linear sRGB light, then the sRGB curve from a table: the same result as Little
// CMS's to within a level, several times faster. Each entry packs the three output channels
// in one 64-bit word, so one addition sums all three.
struct MatrixShaper {
    static constexpr int kLinearBits = 14; // resolution of linear light
    static constexpr int kFieldBits = 21;  // a channel's field in a packed sum
    // A share lies in [-4, 4] of full light (wide gamuts weigh a channel by 2 and more);
    // stored with this bias, a field stays positive and below 2^19 in a sum of three.
    static constexpr int64_t kBias = int64_t{4} << kLinearBits;
    static constexpr uint64_t kFieldMask = (uint64_t{1} << kFieldBits) - 1;

    // shares[c][v]: channel c at level v as its biased linear red (bits 42 up), green (21 up)
    // and blue (0 up) in units of 2^-kLinearBits.
    std::array<std::array<uint64_t, 256>, 3> shares;
    std::array<uint8_t, (1 << kLinearBits) + 1> encode; // linear light to an sRGB level

    uint32_t Level(uint64_t sum, int field) const {
        const int64_t linear = static_cast<int64_t>(sum >> (field * kFieldBits) & kFieldMask) - 3 * kBias;
        return encode[static_cast<std::size_t>(std::clamp<int64_t>(linear, 0, int64_t{1} << kLinearBits))];
    }

    void Convert(uint32_t* pixels, std::size_t count) const {
        for (std::size_t i = 0; i < count; ++i) {
            const uint32_t p = pixels[i];
            const uint64_t sum = shares[0][p >> 16 & 0xFF] + shares[1][p >> 8 & 0xFF] + shares[2][p & 0xFF];
            pixels[i] = (p & 0xFF000000u) | Level(sum, 2) << 16 | Level(sum, 1) << 8 | Level(sum, 0);
        }
    }
};

struct SrgbConversion::Impl {
    ProfilePixels pixels = ProfilePixels::Rgb;
    cmsHTRANSFORM transform = nullptr; // Rgb and Cmyk
    std::unique_ptr<MatrixShaper> matrixShaper; // Rgb, where the profile is one
    std::array<uint32_t, 256> greys{}; // Grey: the sRGB colour (0x00RRGGBB) of each level

    ~Impl() {
        if (transform) {
            cmsDeleteTransform(transform);
        }
    }
};

SrgbConversion::SrgbConversion() = default;
SrgbConversion::SrgbConversion(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SrgbConversion::~SrgbConversion() = default;
SrgbConversion::SrgbConversion(SrgbConversion&&) noexcept = default;
SrgbConversion& SrgbConversion::operator=(SrgbConversion&&) noexcept = default;

ProfilePixels SrgbConversion::Pixels() const { return impl_ ? impl_->pixels : ProfilePixels::Rgb; }

namespace {

// A conversion of RGB pixels that moves no colour of a coarse grid by more than one level is
// an sRGB profile under another name: leaving the pixels alone keeps them exact.
bool ChangesNothing(cmsHTRANSFORM transform) {
    std::vector<uint32_t> in, out;
    for (uint32_t r = 0; r < 256; r += 17) {
        for (uint32_t g = 0; g < 256; g += 17) {
            for (uint32_t b = 0; b < 256; b += 17) {
                in.push_back(0xFF000000u | r << 16 | g << 8 | b);
            }
        }
    }
    out.resize(in.size());
    cmsDoTransform(transform, in.data(), out.data(), static_cast<cmsUInt32Number>(in.size()));
    for (std::size_t i = 0; i < in.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            if (std::abs(static_cast<int>((in[i] >> shift) & 0xFF) - static_cast<int>((out[i] >> shift) & 0xFF)) > 1) {
                return false;
            }
        }
    }
    return true;
}

using Matrix = std::array<std::array<double, 3>, 3>;

// The profile's colorants as columns: linear RGB to XYZ (D50, as profiles store them).
bool Colorants(cmsHPROFILE profile, Matrix& m) {
    const cmsTagSignature tags[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
    for (int c = 0; c < 3; ++c) {
        const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tags[c]));
        if (!xyz) {
            return false;
        }
        m[0][c] = xyz->X, m[1][c] = xyz->Y, m[2][c] = xyz->Z;
    }
    return true;
}

bool Inverse(const Matrix& m, Matrix& inverse) {
    const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                       m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                       m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    if (!(std::abs(det) > 1e-9)) {
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // The cofactor of (j, i), over the determinant.
            const int r0 = (j + 1) % 3, r1 = (j + 2) % 3, c0 = (i + 1) % 3, c1 = (i + 2) % 3;
            inverse[i][j] = (m[r0][c0] * m[r1][c1] - m[r0][c1] * m[r1][c0]) / det;
        }
    }
    return true;
}

std::unique_ptr<MatrixShaper> MakeMatrixShaper(cmsHPROFILE profile) {
    // A profile with a table as well is converted by its table, as Little CMS does.
    if (!cmsIsMatrixShaper(profile) || cmsIsTag(profile, cmsSigAToB0Tag)) {
        return nullptr;
    }
    Profile srgb(cmsCreate_sRGBProfileTHR(Context()));
    Matrix from{}, to{}, toInverse{};
    if (!srgb.handle || !Colorants(profile, from) || !Colorants(srgb.handle, to) || !Inverse(to, toInverse)) {
        return nullptr;
    }
    const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
    auto shaper = std::make_unique<MatrixShaper>();
    constexpr double kUnit = double(1 << MatrixShaper::kLinearBits);
    for (int c = 0; c < 3; ++c) {
        const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, curves[c]));
        if (!curve) {
            return nullptr;
        }
        for (int v = 0; v < 256; ++v) {
            const double linear = cmsEvalToneCurveFloat(curve, static_cast<cmsFloat32Number>(v / 255.0));
            uint64_t packed = 0;
            for (int k = 0; k < 3; ++k) {
                // Linear sRGB channel k from profile channel c: sRGB's inverse after the colorants.
                const double weight = toInverse[k][0] * from[0][c] + toInverse[k][1] * from[1][c] + toInverse[k][2] * from[2][c];
                const int64_t share = std::lround(std::clamp(weight * linear, -4.0, 4.0) * kUnit) + MatrixShaper::kBias;
                packed |= static_cast<uint64_t>(share) << ((2 - k) * MatrixShaper::kFieldBits);
            }
            shaper->shares[c][v] = packed;
        }
    }
    constexpr int kTop = 1 << MatrixShaper::kLinearBits;
    for (int i = 0; i <= kTop; ++i) {
        const double linear = double(i) / kTop;
        const double encoded = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
        shaper->encode[i] = static_cast<uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
    }
    return shaper;
}

SrgbConversion::Impl* RgbImpl(cmsHPROFILE profile) {
    cmsHTRANSFORM transform = MakeTransform(profile, TYPE_BGRA_8, TYPE_BGRA_8, cmsFLAGS_COPY_ALPHA);
    if (!transform) {
        return nullptr;
    }
    auto impl = std::make_unique<SrgbConversion::Impl>();
    impl->transform = transform;
    if (ChangesNothing(transform)) {
        return nullptr;
    }
    impl->matrixShaper = MakeMatrixShaper(profile);
    return impl.release();
}

} // namespace

SrgbConversion SrgbConversion::FromIcc(std::span<const uint8_t> bytes, ProfilePixels pixels) {
    if (bytes.empty() || bytes.size() > 0xFFFFFFFFu) {
        return {};
    }
    Profile profile(cmsOpenProfileFromMemTHR(Context(), bytes.data(), static_cast<cmsUInt32Number>(bytes.size())));
    if (!profile.handle) {
        return {};
    }
    // As a number: a profile may name a colour space that the enumeration does not list.
    const cmsUInt32Number space = cmsGetColorSpace(profile.handle);
    switch (pixels) {
    case ProfilePixels::Rgb:
        if (space != cmsUInt32Number{cmsSigRgbData}) {
            return {};
        }
        return SrgbConversion(std::unique_ptr<Impl>(RgbImpl(profile.handle)));
    case ProfilePixels::Grey: {
        if (space != cmsUInt32Number{cmsSigGrayData}) {
            return {};
        }
        cmsHTRANSFORM transform = MakeTransform(profile.handle, TYPE_GRAY_8, TYPE_BGRA_8, 0);
        if (!transform) {
            return {};
        }
        std::array<uint8_t, 256> levels;
        for (int i = 0; i < 256; ++i) {
            levels[i] = static_cast<uint8_t>(i);
        }
        auto impl = std::make_unique<Impl>();
        cmsDoTransform(transform, levels.data(), impl->greys.data(), 256);
        cmsDeleteTransform(transform);
        bool changes = false;
        for (uint32_t i = 0; i < 256; ++i) {
            impl->greys[i] &= 0xFFFFFFu;
            for (int shift = 0; shift < 24; shift += 8) {
                changes |= std::abs(static_cast<int>((impl->greys[i] >> shift) & 0xFF) - static_cast<int>(i)) > 1;
            }
        }
        if (!changes) {
            return {};
        }
        impl->pixels = ProfilePixels::Grey;
        return SrgbConversion(std::move(impl));
    }
    case ProfilePixels::Cmyk: {
        if (space != cmsUInt32Number{cmsSigCmykData}) {
            return {};
        }
        cmsHTRANSFORM transform = MakeTransform(profile.handle, TYPE_CMYK_8, TYPE_BGRA_8, 0);
        if (!transform) {
            return {};
        }
        auto impl = std::make_unique<Impl>();
        impl->transform = transform;
        impl->pixels = ProfilePixels::Cmyk;
        return SrgbConversion(std::move(impl));
    }
    }
    return {};
}

SrgbConversion SrgbConversion::FromPrimaries(const Chromaticities& c, double gamma) {
    const auto valid = [](const std::array<double, 2>& xy) {
        return xy[0] > 0 && xy[0] < 1 && xy[1] > 0 && xy[1] < 1 && xy[0] + xy[1] <= 1;
    };
    if (!valid(c.red) || !valid(c.green) || !valid(c.blue) || !valid(c.white) || !(gamma >= 0 && gamma < 10)) {
        return {};
    }
    const cmsCIExyY white{c.white[0], c.white[1], 1.0};
    const cmsCIExyYTRIPLE primaries{{c.red[0], c.red[1], 1.0}, {c.green[0], c.green[1], 1.0}, {c.blue[0], c.blue[1], 1.0}};
    cmsToneCurve* curve = nullptr;
    if (gamma == 0) {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        curve = cmsBuildParametricToneCurve(Context(), 4, srgb);
    } else {
        curve = cmsBuildGamma(Context(), gamma);
    }
    if (!curve) {
        return {};
    }
    cmsToneCurve* curves[3] = {curve, curve, curve};
    Profile profile(cmsCreateRGBProfileTHR(Context(), &white, &primaries, curves));
    cmsFreeToneCurve(curve);
    if (!profile.handle) {
        return {};
    }
    return SrgbConversion(std::unique_ptr<Impl>(RgbImpl(profile.handle)));
}

void SrgbConversion::ConvertPixels(uint32_t* pixels, std::size_t count) const {
    if (!impl_) {
        return;
    }
    if (impl_->pixels == ProfilePixels::Grey) {
        for (std::size_t i = 0; i < count; ++i) {
            pixels[i] = (pixels[i] & 0xFF000000u) | impl_->greys[pixels[i] & 0xFF];
        }
        return;
    }
    if (impl_->matrixShaper) {
        impl_->matrixShaper->Convert(pixels, count);
        return;
    }
    for (std::size_t done = 0; done < count;) {
        const auto n = static_cast<cmsUInt32Number>(std::min<std::size_t>(count - done, 1u << 30));
        cmsDoTransform(impl_->transform, pixels + done, pixels + done, n);
        done += n;
    }
}

void SrgbConversion::ConvertCmyk(const uint8_t* cmyk, uint32_t* out, std::size_t count) const {
    if (!impl_ || impl_->pixels != ProfilePixels::Cmyk) {
        return;
    }
    for (std::size_t done = 0; done < count;) {
        const auto n = static_cast<cmsUInt32Number>(std::min<std::size_t>(count - done, 1u << 30));
        cmsDoTransform(impl_->transform, cmyk + 4 * done, out + done, n);
        done += n;
    }
    std::for_each(out, out + count, [](uint32_t& p) { p |= 0xFF000000u; });
}

void SrgbConversion::ConvertPicture(PixelBuffer32& picture) const {
    const std::size_t count = picture.pixels.size();
    if (!impl_ || count == 0) {
        return;
    }
    if (count < kPixelsForTwoThreads) {
        ConvertPixels(picture.pixels.data(), count);
        return;
    }
    const std::size_t half = count / 2;
    std::thread other;
    try {
        other = std::thread([&] { ConvertPixels(picture.pixels.data() + half, count - half); });
    } catch (const std::system_error&) {
        ConvertPixels(picture.pixels.data() + half, count - half); // no thread to be had
    }
    ConvertPixels(picture.pixels.data(), half);
    if (other.joinable()) {
        other.join();
    }
}

namespace {
constexpr uint32_t kFinished = 1u << 31;
constexpr uint32_t kBandRows = 16;
} // namespace

ConversionFollowingRows::ConversionFollowingRows(const SrgbConversion& conversion, PixelBuffer32& picture)
    : conversion_(conversion), picture_(picture) {
    finished_ = !conversion_ || conversion_.Pixels() == ProfilePixels::Cmyk;
    if (finished_ || picture_.pixels.size() < kPixelsForTwoThreads) {
        return;
    }
    try {
        thread_ = std::thread([this] { Follow(); });
    } catch (const std::system_error&) {
        // converted whole in Finish
    }
}

ConversionFollowingRows::~ConversionFollowingRows() { Finish(); }

void ConversionFollowingRows::RowsDone(int32_t rows) {
    if (thread_.joinable()) {
        state_.store(static_cast<uint32_t>(rows), std::memory_order_release);
        state_.notify_one();
    }
}

void ConversionFollowingRows::Finish() {
    if (finished_) {
        return;
    }
    finished_ = true;
    if (!thread_.joinable()) {
        conversion_.ConvertPicture(picture_);
        return;
    }
    const auto height = static_cast<uint32_t>(picture_.height);
    state_.store(height | kFinished, std::memory_order_release);
    state_.notify_one();
    while (TakeBand(height)) {
        // the bands the other processor has not reached yet, shared with it
    }
    thread_.join();
}

// Rows from the top lie from the buffer's last row up: band b's rows [16 b, 16 b + 16) from
// the top are one run in the bottom-up buffer.
bool ConversionFollowingRows::TakeBand(uint32_t readyRows) {
    const auto height = static_cast<uint32_t>(picture_.height);
    uint32_t band = nextBand_.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t top = band * kBandRows;
        if (top >= height) {
            return false;
        }
        const uint32_t bottom = std::min(height, top + kBandRows);
        if (bottom > readyRows) {
            return false;
        }
        if (nextBand_.compare_exchange_weak(band, band + 1, std::memory_order_relaxed)) {
            const auto width = static_cast<std::size_t>(picture_.width);
            conversion_.ConvertPixels(picture_.pixels.data() + std::size_t{height - bottom} * width,
                                      std::size_t{bottom - top} * width);
            return true;
        }
    }
}

void ConversionFollowingRows::Follow() {
    for (;;) {
        const uint32_t state = state_.load(std::memory_order_acquire);
        if (TakeBand(state & ~kFinished)) {
            continue;
        }
        if (state & kFinished) {
            return; // every band is taken
        }
        state_.wait(state, std::memory_order_acquire);
    }
}

} // namespace swivex
