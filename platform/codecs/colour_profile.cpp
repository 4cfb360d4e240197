#include "platform/codecs/colour_profile.h"

#include <algorithm>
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

struct SrgbConversion::Impl {
    ProfilePixels pixels = ProfilePixels::Rgb;
    cmsHTRANSFORM transform = nullptr; // Rgb and Cmyk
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

} // namespace swivex
