// TIFF decoding through libtiff. The file is read from memory through client procedures, and
// each handle has its own error and warning handlers: nothing is printed, and the host
// program's own libtiff handlers are neither called nor changed. Layouts whose samples we can
// take one by one (integers of 1 to 16 bits in grey, palette, RGB or CMYK, and JPEG-compressed
// YCbCr, which libtiff hands over as RGB) are unpacked here, so that odd depths come out
// right and alpha stays straight; the rest (subsampled YCbCr, CIE Lab, LogLuv, signed
// samples) goes through libtiff's TIFFRGBAImage.
#include "platform/codecs/tiff_decoder.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <vector>

#include <tiffio.h>

#include "platform/codecs/colour_profile.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

namespace {

// The largest single allocation libtiff may make for us, and the largest strip or tile we
// read whole: far above the strips of real files, far below what a lying header could ask.
#ifdef SWIVEX_FUZZING_MAX_PIXELS
constexpr uint64_t kMaxBlockBytes = uint64_t{64} << 20; // fuzz builds only
#else
constexpr uint64_t kMaxBlockBytes = uint64_t{1} << 30;
#endif

struct NotValid {}; // inside this file; the caller sees EInvalidGraphic

void Require(bool ok) {
    if (!ok) {
        throw NotValid{};
    }
}

// The file as libtiff's client procedures see it.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    uint64_t at = 0;
    bool failed = false; // libtiff reported an error
};

tmsize_t ReadProc(thandle_t handle, void* out, tmsize_t size) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (size <= 0 || f->at >= f->bytes.size()) {
        return 0;
    }
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), f->bytes.size() - f->at);
    std::memcpy(out, f->bytes.data() + f->at, n);
    f->at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

// A negative offset arrives as its two's complement; the unsigned sum wraps to the same place.
toff_t SeekProc(thandle_t handle, toff_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(handle);
    const uint64_t base = whence == SEEK_CUR ? f->at : whence == SEEK_END ? f->bytes.size() : 0;
    f->at = base + offset;
    return f->at;
}

int CloseProc(thandle_t) { return 0; }

toff_t SizeProc(thandle_t handle) { return static_cast<MemoryFile*>(handle)->bytes.size(); }

// libtiff reads strips straight from the caller's bytes; it never writes into a mapping.
int MapProc(thandle_t handle, void** base, toff_t* size) {
    auto* f = static_cast<MemoryFile*>(handle);
    if (f->bytes.empty()) {
        return 0;
    }
    *base = const_cast<uint8_t*>(f->bytes.data());
    *size = f->bytes.size();
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

int OnError(TIFF*, void* file, const char*, const char*, va_list) {
    static_cast<MemoryFile*>(file)->failed = true;
    return 1; // handled: the process-wide handlers are not called
}

// libtiff skips a tag whose value lies past the end of the file and goes on with the next:
// for a file cut short that would be a picture with, say, no colour map. Such a file is
// refused like any other truncated one; the other warnings (unknown tags and the like) are not.
int OnWarning(TIFF*, void* file, const char*, const char* format, va_list) {
    constexpr const char kTagPastTheEnd[] = "IO error during reading of";
    if (std::strncmp(format, kTagPastTheEnd, sizeof kTagPastTheEnd - 1) == 0) {
        static_cast<MemoryFile*>(file)->failed = true;
    }
    return 1;
}

struct OpenOptions {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    ~OpenOptions() { TIFFOpenOptionsFree(options); }
};

struct TiffHandle {
    TIFF* tif = nullptr;
    ~TiffHandle() {
        if (tif) {
            TIFFClose(tif);
        }
    }
};

enum class Colour { Grey, GreyInverted, Palette, Rgb, Cmyk };

// How the samples of a pixel are laid out and what they mean.
struct Layout {
    uint32_t width = 0, height = 0;
    int bits = 1;
    int samples = 1;      // per pixel
    bool planar = false;  // each sample in a plane of its own
    Colour colour = Colour::Grey;
    int alpha = -1;       // the alpha sample's index, or -1
    bool associated = false;
    const uint16_t* map[3] = {}; // Palette
    bool map8 = false;           // an old-style palette of 8-bit values
};

int ColourSamples(Colour c) { return c == Colour::Rgb ? 3 : c == Colour::Cmyk ? 4 : 1; }

// Fills `l` for a file whose samples we unpack ourselves; false for the rest.
bool SampleLayout(TIFF* tif, Layout& l) {
    uint16_t format = SAMPLEFORMAT_UINT, photometric = 0, compression = COMPRESSION_NONE, planar = PLANARCONFIG_CONTIG;
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &format);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    if ((format != SAMPLEFORMAT_UINT && format != SAMPLEFORMAT_VOID) || l.bits < 1 || l.bits > 16 ||
        !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) {
        return false;
    }
    l.planar = planar == PLANARCONFIG_SEPARATE;
    switch (photometric) {
    case PHOTOMETRIC_MINISBLACK: l.colour = Colour::Grey; break;
    case PHOTOMETRIC_MINISWHITE: l.colour = Colour::GreyInverted; break;
    case PHOTOMETRIC_RGB: l.colour = Colour::Rgb; break;
    case PHOTOMETRIC_PALETTE: {
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b) || !r || !g || !b) {
            return false;
        }
        l.colour = Colour::Palette;
        l.map[0] = r, l.map[1] = g, l.map[2] = b;
        // Some writers stored 8-bit values in the 16-bit map; libtiff's own reader takes a
        // map without any value above 255 for one of those, and so do we.
        const std::size_t entries = std::size_t{1} << l.bits;
        l.map8 = std::all_of(l.map, l.map + 3, [&](const uint16_t* m) {
            return std::all_of(m, m + entries, [](uint16_t v) { return v < 256; });
        });
        break;
    }
    case PHOTOMETRIC_SEPARATED: {
        uint16_t inks = INKSET_CMYK;
        TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &inks);
        if (inks != INKSET_CMYK) {
            return false;
        }
        l.colour = Colour::Cmyk;
        break;
    }
    case PHOTOMETRIC_YCBCR:
        // libtiff's JPEG codec turns these into RGB itself; other YCbCr go the general way.
        if (compression != COMPRESSION_JPEG || l.bits != 8 || l.planar ||
            !TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB)) {
            return false;
        }
        l.colour = Colour::Rgb;
        break;
    default: return false;
    }
    const int colourSamples = ColourSamples(l.colour);
    if (l.samples < colourSamples) {
        return false;
    }
    uint16_t extraCount = 0;
    const uint16_t* extra = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extraCount, &extra);
    const uint16_t kind = extraCount > 0 && extra ? extra[0] : EXTRASAMPLE_UNSPECIFIED;
    if (l.samples > colourSamples) {
        // As libtiff's own reader: an unnamed fourth sample of an RGB picture is alpha.
        if (kind == EXTRASAMPLE_ASSOCALPHA || kind == EXTRASAMPLE_UNASSALPHA ||
            (l.colour == Colour::Rgb && kind == EXTRASAMPLE_UNSPECIFIED)) {
            l.alpha = colourSamples;
            l.associated = kind != EXTRASAMPLE_UNASSALPHA;
        }
    }
    return true;
}

// The index-th sample of a row of packed samples: libtiff hands 16-bit samples over in the
// machine's byte order, other depths as a bit stream, most significant bit first.
uint32_t SampleAt(const uint8_t* row, uint64_t index, int bits) {
    if (bits == 8) {
        return row[index];
    }
    if (bits == 16) {
        uint16_t v;
        std::memcpy(&v, row + 2 * index, 2);
        return v;
    }
    const uint64_t bit = index * static_cast<uint64_t>(bits);
    const uint8_t* p = row + bit / 8;
    const int skip = static_cast<int>(bit % 8);
    const int bytes = (skip + bits + 7) / 8; // at most 3 for 16 bits, never past the sample
    uint32_t window = 0;
    for (int i = 0; i < bytes; ++i) {
        window = window << 8 | p[i];
    }
    return (window >> (8 * bytes - skip - bits)) & ((1u << bits) - 1);
}

uint32_t Multiply255(uint32_t a, uint32_t b) { return (a * b + 127) / 255; }

// One row of `count` pixels from its planes (one plane unless the samples lie apart) into
// 0xAARRGGBB, straight alpha. `cmyk` has room for 4 * count bytes.
void ConvertRow(const Layout& l, const uint8_t* const* planes, uint32_t count, uint32_t* out, uint8_t* cmyk,
                const SrgbConversion& cmykProfile) {
    const uint32_t max = (1u << l.bits) - 1;
    const auto scale = [&](uint32_t v) { return l.bits == 8 ? v : (v * 255 + max / 2) / max; };
    const auto sample = [&](uint32_t x, int k) {
        return l.planar ? SampleAt(planes[k], x, l.bits)
                        : SampleAt(planes[0], uint64_t{x} * static_cast<uint64_t>(l.samples) + static_cast<uint64_t>(k), l.bits);
    };
    for (uint32_t x = 0; x < count; ++x) {
        const uint32_t a = l.alpha >= 0 ? sample(x, l.alpha) : max;
        // A colour sample as 8 bits of straight colour.
        const auto colour = [&](uint32_t v) {
            if (!l.associated || a == max) {
                return scale(v);
            }
            return a == 0 ? 0u : std::min<uint32_t>(255, (v * 255 + a / 2) / a);
        };
        const uint32_t alpha = scale(a) << 24;
        switch (l.colour) {
        case Colour::Grey:
        case Colour::GreyInverted: {
            const uint32_t v = sample(x, 0);
            const uint32_t g = colour(l.colour == Colour::Grey ? v : max - v);
            out[x] = alpha | g << 16 | g << 8 | g;
            break;
        }
        case Colour::Palette: {
            const uint32_t i = sample(x, 0);
            uint32_t c[3];
            for (int k = 0; k < 3; ++k) {
                const uint32_t v = l.map[k][i];
                c[k] = l.map8 ? v : (v * 255 + 32767) / 65535;
            }
            out[x] = alpha | c[0] << 16 | c[1] << 8 | c[2];
            break;
        }
        case Colour::Rgb:
            out[x] = alpha | colour(sample(x, 0)) << 16 | colour(sample(x, 1)) << 8 | colour(sample(x, 2));
            break;
        case Colour::Cmyk:
            for (int k = 0; k < 4; ++k) {
                cmyk[4 * x + k] = static_cast<uint8_t>(colour(sample(x, k)));
            }
            out[x] = alpha;
            break;
        }
    }
    if (l.colour != Colour::Cmyk) {
        return;
    }
    if (cmykProfile) {
        std::vector<uint32_t> alphas(out, out + count);
        cmykProfile.ConvertCmyk(cmyk, out, count);
        for (uint32_t x = 0; x < count; ++x) {
            out[x] = (out[x] & 0xFFFFFFu) | alphas[x];
        }
        return;
    }
    for (uint32_t x = 0; x < count; ++x) {
        const uint8_t* p = cmyk + 4 * x;
        const uint32_t k = 255u - p[3];
        out[x] |= Multiply255(255u - p[0], k) << 16 | Multiply255(255u - p[1], k) << 8 | Multiply255(255u - p[2], k);
    }
}

uint64_t RowBytes(uint64_t pixels, const Layout& l) {
    return (pixels * static_cast<uint64_t>(l.planar ? 1 : l.samples) * static_cast<uint64_t>(l.bits) + 7) / 8;
}

// Reads the picture block by block (tiles; strips when the planes lie apart; single rows
// otherwise) into `out`, stored rows top first into the bottom-up buffer.
void ReadSamples(TIFF* tif, const Layout& l, PixelBuffer32& out, const MemoryFile& file,
                 const SrgbConversion& cmykProfile) {
    // Planes past the colour and alpha samples are never read.
    const int planes = l.planar ? (l.alpha >= 0 ? l.alpha + 1 : ColourSamples(l.colour)) : 1;
    uint32_t blockWidth = l.width, blockHeight = 1;
    const bool tiled = TIFFIsTiled(tif);
    if (tiled) {
        Require(TIFFGetField(tif, TIFFTAG_TILEWIDTH, &blockWidth) && TIFFGetField(tif, TIFFTAG_TILELENGTH, &blockHeight));
        Require(blockWidth > 0 && blockHeight > 0);
    } else if (l.planar) {
        uint32_t rowsPerStrip = 0;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
        blockHeight = std::clamp<uint32_t>(rowsPerStrip, 1, l.height);
    }
    const uint64_t rowBytes = RowBytes(blockWidth, l);
    const uint64_t blockBytes = rowBytes * blockHeight;
    Require(blockBytes <= kMaxBlockBytes / static_cast<uint64_t>(planes));
    if (tiled) {
        Require(static_cast<uint64_t>(TIFFTileSize64(tif)) == blockBytes);
    } else {
        Require(static_cast<uint64_t>(TIFFScanlineSize64(tif)) == rowBytes);
    }
    std::vector<std::vector<uint8_t>> buffers(static_cast<std::size_t>(planes));
    for (auto& b : buffers) {
        b.resize(blockBytes);
    }
    std::vector<uint8_t> cmyk(l.colour == Colour::Cmyk ? std::size_t{blockWidth} * 4 : 0);
    std::vector<const uint8_t*> rows(static_cast<std::size_t>(planes));
    const uint32_t stripsPerPlane = (l.height + blockHeight - 1) / blockHeight;
    if (!tiled && l.planar) {
        Require(TIFFNumberOfStrips(tif) >= uint64_t{stripsPerPlane} * static_cast<uint64_t>(l.samples));
    }
    for (uint32_t y0 = 0; y0 < l.height; y0 += blockHeight) {
        const uint32_t h = std::min(blockHeight, l.height - y0);
        for (uint32_t x0 = 0; x0 < l.width; x0 += blockWidth) {
            const uint32_t w = std::min(blockWidth, l.width - x0);
            for (int p = 0; p < planes; ++p) {
                uint8_t* buffer = buffers[static_cast<std::size_t>(p)].data();
                const auto plane = static_cast<uint16_t>(p);
                if (tiled) {
                    const uint32_t tile = TIFFComputeTile(tif, x0, y0, 0, plane);
                    Require(TIFFReadEncodedTile(tif, tile, buffer, static_cast<tmsize_t>(blockBytes)) ==
                            static_cast<tmsize_t>(blockBytes));
                } else if (l.planar) {
                    const uint32_t strip = y0 / blockHeight + uint32_t{plane} * stripsPerPlane;
                    const auto bytes = static_cast<tmsize_t>(rowBytes * h);
                    Require(TIFFReadEncodedStrip(tif, strip, buffer, bytes) == bytes);
                } else {
                    Require(TIFFReadScanline(tif, buffer, y0, 0) == 1);
                }
                Require(!file.failed);
            }
            for (uint32_t r = 0; r < h; ++r) {
                for (int p = 0; p < planes; ++p) {
                    rows[static_cast<std::size_t>(p)] = buffers[static_cast<std::size_t>(p)].data() + r * rowBytes;
                }
                uint32_t* target = &out.at(static_cast<int32_t>(x0), static_cast<int32_t>(l.height - 1 - (y0 + r)));
                ConvertRow(l, rows.data(), w, target, cmyk.data(), cmykProfile);
            }
        }
    }
}

// Straight alpha from TIFFRGBAImage's premultiplied 0xAABBGGRR, red and blue swapped.
void FromRgbaImage(PixelVector& pixels, bool alpha) {
    for (uint32_t& p : pixels) {
        uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
        const uint32_t a = p >> 24;
        if (alpha && a != 255) {
            const auto straight = [a](uint32_t c) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            r = straight(r), g = straight(g), b = straight(b);
        }
        p = a << 24 | r << 16 | g << 8 | b;
    }
}

struct RgbaImage {
    TIFFRGBAImage image{};
    bool begun = false;
    ~RgbaImage() {
        if (begun) {
            TIFFRGBAImageEnd(&image);
        }
    }
};

// The general way, for what ReadSamples does not take; returns whether there is alpha.
bool ReadRgba(TIFF* tif, PixelBuffer32& out) {
    char message[1024] = {};
    Require(TIFFRGBAImageOK(tif, message));
    RgbaImage rgba;
    Require(TIFFRGBAImageBegin(&rgba.image, tif, 1, message));
    rgba.begun = true;
    // Asked for a picture stored bottom row first, it flips nothing else; the orientation
    // tag is applied afterwards, as for every other layout.
    rgba.image.orientation = ORIENTATION_TOPLEFT;
    rgba.image.req_orientation = ORIENTATION_BOTLEFT;
    Require(TIFFRGBAImageGet(&rgba.image, out.pixels.data(), static_cast<uint32_t>(out.width),
                             static_cast<uint32_t>(out.height)));
    const bool alpha = rgba.image.alpha != 0;
    FromRgbaImage(out.pixels, alpha);
    return alpha;
}

std::span<const uint8_t> IccProfile(TIFF* tif) {
    uint32_t size = 0;
    const void* data = nullptr;
    if (TIFFGetField(tif, TIFFTAG_ICCPROFILE, &size, &data) && data) {
        return {static_cast<const uint8_t*>(data), size};
    }
    return {};
}

DecodedImage Decode(std::span<const uint8_t> bytes) {
    MemoryFile file{bytes};
    OpenOptions options;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options.options, static_cast<tmsize_t>(kMaxBlockBytes));
    TIFFOpenOptionsSetErrorHandlerExtR(options.options, OnError, &file);
    TIFFOpenOptionsSetWarningHandlerExtR(options.options, OnWarning, &file);
    TiffHandle handle;
    handle.tif = TIFFClientOpenExt("TIFF", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                   UnmapProc, options.options);
    TIFF* tif = handle.tif;
    Require(tif && !file.failed);
    Layout l;
    uint16_t bits = 1, samples = 1, orientation = ORIENTATION_TOPLEFT, photometric = 0;
    Require(TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &l.width) && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &l.height));
    Require(l.width > 0 && l.height > 0);
    CheckPictureSize(l.width, l.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &orientation);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
    l.bits = bits;
    l.samples = samples;
    const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
    const std::span<const uint8_t> icc = IccProfile(tif);

    DecodedImage image;
    image.pixels.width = static_cast<int32_t>(l.width);
    image.pixels.height = static_cast<int32_t>(l.height);
    image.pixels.pixels = AllocatePicturePixels(l.width, l.height);
    if (SampleLayout(tif, l)) {
        const SrgbConversion cmykProfile =
            l.colour == Colour::Cmyk ? SrgbConversion::FromIcc(icc, ProfilePixels::Cmyk) : SrgbConversion();
        ReadSamples(tif, l, image.pixels, file, cmykProfile);
        image.hasAlpha = l.alpha >= 0;
        image.monochrome = l.bits == 1 && l.samples == 1 && (l.colour == Colour::Grey || l.colour == Colour::GreyInverted);
    } else {
        image.hasAlpha = ReadRgba(tif, image.pixels);
    }
    Require(!file.failed);
    if (l.colour != Colour::Cmyk) {
        SrgbConversion::FromIcc(icc, grey ? ProfilePixels::Grey : ProfilePixels::Rgb).ConvertPicture(image.pixels);
    }
    image.sourceBitsPerPixel = bits * samples;
    image.pixels = Orient(std::move(image.pixels), orientation);
    return image;
}

} // namespace

DecodedImage DecodeTiff(std::span<const uint8_t> bytes) {
    try {
        return Decode(bytes);
    } catch (const NotValid&) {
        throw EInvalidGraphic("TIFF image is not valid");
    }
}

} // namespace swivex
