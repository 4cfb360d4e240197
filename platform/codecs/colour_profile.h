#pragma once
// Colour as the file's author meant it: a picture's embedded profile (or its primaries and
// gamma) turned into sRGB with Little CMS, once, while it is decoded. A picture without a
// profile is taken as sRGB and its pixels are left exactly as they are; so is one whose
// profile would change no colour by more than one level (an sRGB profile under another
// name). A profile Little CMS cannot use is ignored: the pixels are shown as sRGB.

#include <array>
#include <cstddef>
#include <cstdint>
#include <atomic>
#include <memory>
#include <span>
#include <thread>

#include "core/pixels.h"

namespace swivex {

// CIE xy chromaticities of the red, green and blue primaries and the white point.
struct Chromaticities {
    std::array<double, 2> red, green, blue, white;
};

// The colour space of the pixels a profile describes, as the decoder hands them over.
enum class ProfilePixels {
    Rgb,  // 0xAARRGGBB with straight alpha; alpha is carried through
    Grey, // 0xAARRGGBB with red = green = blue (a grey profile)
    Cmyk, // four bytes a pixel, C M Y K, 0 = no ink (Adobe's inverted files are flipped first)
};

class SrgbConversion {
public:
    SrgbConversion(); // converts nothing
    ~SrgbConversion();
    SrgbConversion(SrgbConversion&&) noexcept;
    SrgbConversion& operator=(SrgbConversion&&) noexcept;

    // From an embedded ICC profile. Empty when the profile is unusable, describes another
    // colour space than `pixels`, or changes nothing that matters.
    static SrgbConversion FromIcc(std::span<const uint8_t> profile, ProfilePixels pixels);
    // From primaries with a power-law gamma (the exponent that decodes: 2.2 for a file
    // whose PNG gAMA is 1/2.2), as PNG's cHRM and gAMA say; primaries alone take sRGB's
    // curve when `gamma` is 0.
    static SrgbConversion FromPrimaries(const Chromaticities& primaries, double gamma);

    // True when there is something to convert.
    explicit operator bool() const { return impl_ != nullptr; }
    ProfilePixels Pixels() const;

    // Rgb and Grey: converts `count` pixels in place, alpha kept.
    void ConvertPixels(uint32_t* pixels, std::size_t count) const;
    // Cmyk: `count` pixels of four bytes into opaque 0xFFRRGGBB pixels.
    void ConvertCmyk(const uint8_t* cmyk, uint32_t* out, std::size_t count) const;
    // Rgb and Grey: the whole picture in place, on both processors for a large one.
    void ConvertPicture(PixelBuffer32& picture) const;

    struct Impl; // the transform, opaque to callers

private:
    explicit SrgbConversion(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Converts a picture's rows on the other processor while its decoder is still making the
// next ones: each band of rows is converted while it is still in the cache, and the
// conversion adds little to the time the decoding takes. The decoder says how many rows,
// counted from the top, are complete; Finish (or the destructor) converts the bands still
// left on both processors and waits.
// A small picture, or one for which no thread can be had, is converted whole in Finish.
// CMYK conversions are left to the decoder (they make the pixels).
class ConversionFollowingRows {
public:
    ConversionFollowingRows(const SrgbConversion& conversion, PixelBuffer32& picture);
    ~ConversionFollowingRows();
    ConversionFollowingRows(const ConversionFollowingRows&) = delete;
    ConversionFollowingRows& operator=(const ConversionFollowingRows&) = delete;

    // Rows [0, rows) from the top are written and may be converted.
    void RowsDone(int32_t rows);
    void Finish();

private:
    void Follow();
    // Converts the next band not yet taken if its rows are ready; false when there is none.
    bool TakeBand(uint32_t readyRows);

    const SrgbConversion& conversion_;
    PixelBuffer32& picture_;
    std::atomic<uint32_t> state_{0}; // rows done, with kFinished once no more will come
    std::atomic<uint32_t> nextBand_{0};
    std::thread thread_;
    bool finished_ = false;
};

} // namespace swivex
