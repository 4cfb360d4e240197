// The PNG and JPEG encoders read back through our decoders, the Exif they carry over, their
// progress, cancel and errors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/codecs/exif.h"
#include "platform/codecs/jpeg_decoder.h"
#include "platform/codecs/jpeg_encoder.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/png_decoder.h"
#include "platform/codecs/png_encoder.h"
#include "platform/errors.h"

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;

// Smooth colours (JPEG keeps them closely), every alpha from 0 to 255, colour kept under
// alpha 0 too.
PixelBuffer32 Picture(int32_t w, int32_t h, bool opaque) {
    PixelBuffer32 p{w, h, AllocatePixels(w, h)};
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
            // Alpha wraps at 256: the pixel at x 40, y 0 gets 280 - 256 = 24.
            const uint32_t a = opaque ? 255 : uint32_t(x * 7 + y * 3) & 0xFF;
            // Red and green are ramps scaled to the size, so the last column of a 160 wide picture
            // gets 159 * 255 / 160 = 253. Blue climbs to 127 and starts again at 0.
            p.at(x, y) = a << 24 | uint32_t(x * 255 / w) << 16 | uint32_t(y * 255 / h) << 8 | uint32_t((x + y) & 0x7F);
        }
    }
    return p;
}

template <class Encode>
Bytes Encoded(Encode encode) {
    Bytes out;
    // Each span is copied before the sink returns, and the pieces are joined in the order the
    // encoder delivers them.
    encode([&out](std::span<const uint8_t> b) { out.insert(out.end(), b.begin(), b.end()); });
    return out;
}

// The options only view the Exif bytes, so the caller's buffer must live until encoding ends; a
// temporary in the call expression does.
Bytes Png(const PixelBuffer32& p, std::span<const uint8_t> exif = {}, EncodeProgress progress = {}) {
    PngOptions options;
    options.exif = exif;
    options.progress = std::move(progress);
    return Encoded([&](const ByteSink& sink) { EncodePng(RowsOf(p), sink, options); });
}

Bytes Jpeg(const PixelBuffer32& p, std::span<const uint8_t> exif = {}, EncodeProgress progress = {}) {
    JpegOptions options; // quality 92
    options.exif = exif;
    options.progress = std::move(progress);
    return Encoded([&](const ByteSink& sink) { EncodeJpeg(RowsOf(p), sink, options); });
}

// Looks for the text anywhere in the file, not at a chunk or segment boundary, so the text should
// be one that pixel data is unlikely to contain.
bool Contains(const Bytes& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
}

// A TIFF structure with two entries in its first directory: Make ("Cam", ASCII in the entry)
// and the orientation, in the byte order given.
Bytes Tiff(bool bigEndian, uint16_t orientation) {
    Bytes t;
    const auto u16 = [&](uint32_t v) {
        bigEndian ? t.insert(t.end(), {uint8_t(v >> 8), uint8_t(v)}) : t.insert(t.end(), {uint8_t(v), uint8_t(v >> 8)});
    };
    // The order of the two halves must follow the byte order as well: 8 is written 00 00 00 08 or
    // 08 00 00 00.
    const auto u32 = [&](uint32_t v) { bigEndian ? (u16(v >> 16), u16(v)) : (u16(v), u16(v >> 16)); };
    const uint8_t order = bigEndian ? 'M' : 'I';
    t = {order, order};
    u16(42);
    // The directory starts at offset 8, right behind the header of two order bytes, the number 42
    // and this offset.
    u32(8);
    u16(2);
    // The count of 4 includes the closing zero, so the text just fits the entry's value field and
    // needs no offset.
    u16(0x010F), u16(2), u32(4), t.insert(t.end(), {'C', 'a', 'm', 0});
    // A 16-bit value sits at the front of the four-byte field in either byte order, so the padding
    // follows it.
    u16(0x0112), u16(3), u32(1), u16(orientation), u16(0);
    u32(0);
    return t;
}

TEST(PngEncoder, ReadsBackExactlyWithAlphaAndAsRgbWhenOpaque) {
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "alpha");
        const PixelBuffer32 picture = Picture(301, 150, opaque); // several bands, a short last one
        const Bytes file = Png(picture);
        // Byte 25 comes after the 8-byte signature, the chunk's length and type (8), width and
        // height (8) and the bit depth (1).
        EXPECT_EQ(file[25], opaque ? 2 : 6) << "colour type: RGB, or RGB with alpha";
        EXPECT_TRUE(Contains(file, "sRGB"));
        const DecodedImage back = DecodePng(file);
        EXPECT_EQ(back.hasAlpha, !opaque);
        EXPECT_TRUE(back.pixels == picture) << "straight alpha, the colour under alpha 0 kept";
    }
}

TEST(JpegEncoder, ReadsBackClosely420AndLaysAlphaOnWhite) {
    const PixelBuffer32 picture = Picture(160, 97, true);
    const Bytes file = Jpeg(picture);
    const DecodedImage back = DecodeJpeg(file);
    ASSERT_EQ(back.pixels.width, 160);
    ASSERT_EQ(back.pixels.height, 97);
    long total = 0;
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        for (int shift : {0, 8, 16}) {
            total += std::abs(int(picture.pixels[i] >> shift & 0xFF) - int(back.pixels.pixels[i] >> shift & 0xFF));
        }
    }
    // The mean is taken over 160 x 97 x 3 = 46560 samples, so single pixels may stray further than
    // 2. The odd height leaves the halved chroma rows an incomplete pair at the bottom.
    EXPECT_LT(double(total) / (picture.pixels.size() * 3), 2.0);
    EXPECT_TRUE(Contains(file, "JFIF"));

    // A see-through picture comes out white; a half-opaque black one mid grey.
    for (const auto& [pixel, expected] : {std::pair{0x00123456u, 255}, std::pair{0x80000000u, 127}}) {
        // Over white, alpha 0 leaves 255 whatever the hidden colour. Black at alpha 128 leaves 255
        // - 128 = 127.
        PixelBuffer32 flat{16, 16, AllocatePixels(16, 16, pixel)};
        const DecodedImage read = DecodeJpeg(Jpeg(flat));
        EXPECT_NEAR(int(read.pixels.pixels[100] & 0xFF), expected, 2);
        EXPECT_NEAR(int(read.pixels.pixels[100] >> 16 & 0xFF), expected, 2);
    }
}

TEST(Exif, UprightKeepsEveryOtherByteInEitherOrder) {
    for (const bool bigEndian : {false, true}) {
        const Bytes turned = Tiff(bigEndian, 6);
        const Bytes upright = UprightExif(turned);
        EXPECT_EQ(TiffOrientation(turned), 6);
        EXPECT_EQ(TiffOrientation(upright), 1);
        // Equality with a structure built upright from the start proves that nothing but the
        // orientation value changed.
        EXPECT_EQ(upright, Tiff(bigEndian, 1));
    }
    const Bytes odd = {'I', 'I', 42, 0, 200, 0, 0, 0}; // its directory lies past the end
    // A directory that cannot be reached is no error: the bytes come back untouched.
    EXPECT_EQ(UprightExif(odd), odd);
}

// The original's Exif found in each kind, and carried into each kind the encoders write.
TEST(Exif, FoundInJpegPngAndWebpAndCarriedUpright) {
    const Bytes tiff = Tiff(false, 8), upright = UprightExif(tiff);
    const PixelBuffer32 picture = Picture(40, 20, true);

    const Bytes jpeg = Jpeg(picture, tiff);
    const Bytes png = Png(picture, tiff);
    // Built by hand with only what the search needs. The VP8X chunk has an odd length of 1 and so
    // carries a padding byte, which must be skipped to find the next chunk. The Exif chunk counts
    // six extra bytes for its "Exif" prefix, 38 + 6 = 44, and the prefix must be gone from the
    // result.
    Bytes webp = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P', 'V', 'P', '8', 'X', 1, 0, 0, 0, 0, 0,
                  'E', 'X', 'I', 'F', uint8_t(tiff.size() + 6), 0, 0, 0, 'E', 'x', 'i', 'f', 0, 0};
    webp.insert(webp.end(), tiff.begin(), tiff.end());
    EXPECT_EQ(ExifOfFile(jpeg), tiff);
    EXPECT_EQ(ExifOfFile(png), tiff);
    EXPECT_EQ(ExifOfFile(webp), tiff);
    EXPECT_FALSE(Contains(jpeg, "JFIF")) << "the Exif segment stands in for it";

    // Written upright, the files read back as they were written, not turned again.
    EXPECT_EQ(DecodeJpeg(Jpeg(picture, upright)).pixels.width, 40);
    EXPECT_TRUE(DecodePng(Png(picture, upright)).pixels == picture);
    // Orientation 8 is a quarter turn, so the 40 x 20 picture is read back 20 wide.
    EXPECT_EQ(DecodePng(png).pixels.width, 20) << "the tag written as given";

    EXPECT_TRUE(ExifOfFile(Png(picture)).empty());
    EXPECT_TRUE(ExifOfFile(Bytes(jpeg.begin(), jpeg.begin() + 10)).empty()); // cut inside the segment
    EXPECT_TRUE(ExifOfFile(Bytes{'B', 'M', 0, 0}).empty());
}

TEST(Encoders, ReportProgressToTheEndAndStopWhenTold) {
    const PixelBuffer32 picture = Picture(64, 300, false);
    for (const bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        std::vector<double> seen;
        // The comma expression stores the value and then returns true, which tells the encoder to
        // go on.
        const EncodeProgress record = [&seen](double done) { return seen.push_back(done), true; };
        png ? (void)Png(picture, {}, record) : (void)Jpeg(picture, {}, record);
        ASSERT_GE(seen.size(), 5u) << "one report per band of rows";
        EXPECT_EQ(seen.front(), 0.0);
        EXPECT_EQ(seen.back(), 1.0);
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

        // Returns false from the first report of 0.5 or more, so the encoder is stopped with work
        // already done, not at the start.
        const EncodeProgress halfway = [](double done) { return done < 0.5; };
        EXPECT_THROW(png ? (void)Png(picture, {}, halfway) : (void)Jpeg(picture, {}, halfway),
                     EAbort);
    }
}

TEST(Encoders, PassOnTheSinksErrorAndRefuseWhatTheyCannotWrite) {
    const PixelBuffer32 picture = Picture(300, 300, false);
    const ByteSink full = [](std::span<const uint8_t>) { throw EPlatformError("No space left on device"); };
    for (const bool png : {true, false}) {
        SCOPED_TRACE(png ? "PNG" : "JPEG");
        try {
            png ? EncodePng(RowsOf(picture), full) : EncodeJpeg(RowsOf(picture), full);
            // Reached only if the encoder swallowed the sink's error and returned normally.
            ADD_FAILURE() << "written to a full disk";
        } catch (const EPlatformError& e) {
            EXPECT_STREQ(e.what(), "No space left on device");
        }
    }
    const ByteSink none = [](std::span<const uint8_t>) {};
    EXPECT_THROW(EncodePng(RowsOf(PixelBuffer32{}), none), EInvalidGraphic);
    EXPECT_THROW(EncodeJpeg(RowsOf(PixelBuffer32{}), none), EInvalidGraphic);
    JpegOptions tooGood;
    tooGood.quality = 101;
    EXPECT_THROW(EncodeJpeg(RowsOf(picture), none, tooGood), std::invalid_argument);
    const uint32_t pixel = 0;
    // Only one pixel stands behind the claimed 1.6 billion, so the size must be refused before any
    // row is read.
    EXPECT_THROW(EncodePng({&pixel, 40000, 40000, 0}, none), EPictureTooLarge);
    // A JPEG stores each side in 16 bits, at most 65535, so 70000 is too wide even for a single
    // row.
    EXPECT_THROW(EncodeJpeg({&pixel, 70000, 1, 0}, none), EPictureTooLarge);
}

} // namespace
} // namespace swivex
