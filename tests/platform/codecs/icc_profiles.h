#pragma once
// Colour profiles made with Little CMS for the tests, each with an effect that is easy to
// see in pixels (tests only).

#include <cstdint>
#include <span>
#include <vector>

#include <lcms2.h>

namespace swivex::test {

inline std::vector<uint8_t> SavedProfile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    std::vector<uint8_t> bytes;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(profile, bytes.data(), &size);
    }
    cmsCloseProfile(profile);
    return bytes;
}

inline cmsToneCurve* SrgbCurve() {
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    return cmsBuildParametricToneCurve(nullptr, 4, srgb);
}

// An RGB profile with the given primaries (CIE xy), D65 white and the given curve.
inline std::vector<uint8_t> RgbProfile(cmsCIExyYTRIPLE primaries, cmsToneCurve* curve) {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE profile = cmsCreateRGBProfile(&d65, &primaries, curves);
    cmsFreeToneCurve(curve);
    return SavedProfile(profile);
}

inline constexpr cmsCIExyYTRIPLE kSrgbPrimaries{{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};

inline std::vector<uint8_t> SrgbProfile() { return SavedProfile(cmsCreate_sRGBProfile()); }

// sRGB with its red and green primaries swapped: what the file calls red is green.
inline std::vector<uint8_t> RedGreenSwappedProfile() {
    return RgbProfile({kSrgbPrimaries.Green, kSrgbPrimaries.Red, kSrgbPrimaries.Blue}, SrgbCurve());
}

// Adobe RGB (1998): wider greens, gamma 563/256.
inline std::vector<uint8_t> AdobeRgbProfile() {
    return RgbProfile({{0.64, 0.33, 1}, {0.21, 0.71, 1}, {0.15, 0.06, 1}}, cmsBuildGamma(nullptr, 563.0 / 256));
}

// A grey profile whose levels are linear light.
inline std::vector<uint8_t> LinearGreyProfile() {
    const cmsCIExyY d65{0.3127, 0.3290, 1.0};
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(&d65, linear);
    cmsFreeToneCurve(linear);
    return SavedProfile(profile);
}

// The plain formula a picture without a profile gets: light left = (1 - ink) (1 - black).
inline void PlainCmykToRgb(const uint16_t cmyk[4], double rgb[3]) {
    const double k = 1 - cmyk[3] / 65535.0;
    for (int i = 0; i < 3; ++i) {
        rgb[i] = (1 - cmyk[i] / 65535.0) * k;
    }
}

// A CMYK press profile that prints as the plain formula with red and blue swapped: cyan ink
// comes out yellow. Its table is a grid of 17 points a side in Lab, so it follows the formula
// to within a few levels, not exactly.
inline std::vector<uint8_t> RedBlueSwappedCmykProfile() {
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsHPROFILE srgb = cmsCreate_sRGBProfile();
    cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
    cmsHTRANSFORM toLab = cmsCreateTransform(srgb, TYPE_RGB_DBL, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsPipeline* pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, 17, 4, 3, nullptr);
    cmsStageSampleCLut16bit(
        clut,
        [](const cmsUInt16Number in[], cmsUInt16Number out[], void* cargo) -> cmsInt32Number {
            double rgb[3];
            PlainCmykToRgb(in, rgb);
            std::swap(rgb[0], rgb[2]);
            cmsCIELab lab;
            cmsDoTransform(static_cast<cmsHTRANSFORM>(cargo), rgb, &lab, 1);
            cmsFloat2LabEncoded(out, &lab);
            return TRUE;
        },
        toLab, 0);
    // The form a v4 table must have: curves, grid, curves (the curves here do nothing).
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, clut);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsWriteTag(profile, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    cmsPipelineFree(pipeline);
    cmsDeleteTransform(toLab);
    cmsCloseProfile(lab);
    cmsCloseProfile(srgb);
    return SavedProfile(profile);
}

// A JPEG file with `profile` in APP2 segments right after its start marker, split into
// chunks of at most `chunkBytes`.
inline std::vector<uint8_t> WithIccSegments(std::span<const uint8_t> jpeg, std::span<const uint8_t> profile,
                                            std::size_t chunkBytes = 60000) {
    std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    const std::size_t count = (profile.size() + chunkBytes - 1) / chunkBytes;
    for (std::size_t i = 0; i < count; ++i) {
        const auto chunk = profile.subspan(i * chunkBytes, std::min(chunkBytes, profile.size() - i * chunkBytes));
        const std::size_t length = 2 + 14 + chunk.size();
        const uint8_t head[] = {0xFF, 0xE2, uint8_t(length >> 8), uint8_t(length)};
        out.insert(out.end(), std::begin(head), std::end(head));
        const char tag[] = "ICC_PROFILE";
        out.insert(out.end(), tag, tag + 12); // with its zero byte
        out.push_back(uint8_t(i + 1));
        out.push_back(uint8_t(count));
        out.insert(out.end(), chunk.begin(), chunk.end());
    }
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

} // namespace swivex::test
