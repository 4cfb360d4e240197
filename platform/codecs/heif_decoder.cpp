// HEIC and AVIF decoding through libheif, from the caller's bytes without a copy. libheif
// checks the declared size against its own limit while it reads the boxes; ours follows on
// the handle's size (after its turns and crops) before anything is decoded. The codec's own
// YCbCr or grey planes (with alpha, at any depth) become the bottom-up buffer here; other
// pictures come as libheif's interleaved 8-bit RGB(A) and are copied once. libheif's image is
// released before the colour conversion.
#include "platform/codecs/heif_decoder.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <cstring>
#include <string>
#include <vector>

#include <libheif/heif.h>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/heif_boxes_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

namespace {

enum class Kind { Heic, Avif };

const char* InvalidMessage(Kind kind) {
    return kind == Kind::Heic ? "HEIC image is not valid" : "AVIF image is not valid";
}

struct NotValid {}; // inside this file; the caller sees its kind's EInvalidGraphic

void Require(bool ok) {
    if (!ok) {
        throw NotValid{};
    }
}

void Check(const heif_error& error) {
    if (error.code == heif_error_Ok) {
        return;
    }
    if (error.subcode == heif_suberror_Security_limit_exceeded) {
        throw EPictureTooLarge("Picture too large (its sides must stay below " + std::to_string(kMaxDiagonalExclusive) +
                               " pixels)");
    }
    if (error.code == heif_error_Memory_allocation_error) {
        throw EOutOfMemory();
    }
    throw NotValid{};
}

struct Context {
    heif_context* context = heif_context_alloc();
    ~Context() { heif_context_free(context); }
};

struct Handle {
    heif_image_handle* handle = nullptr;
    ~Handle() { heif_image_handle_release(handle); }
};

struct Image {
    heif_image* image = nullptr;
    ~Image() { heif_image_release(image); }
};

struct Options {
    heif_decoding_options* options = heif_decoding_options_alloc();
    ~Options() { heif_decoding_options_free(options); }
};

struct Nclx {
    heif_color_profile_nclx* nclx = nullptr;
    ~Nclx() { heif_nclx_color_profile_free(nclx); }
};

// The kind a file's brands say it is: AVIF when it names an AV1 brand, HEIC for the HEVC
// brands and the generic image brand, neither otherwise.
bool IsOfKind(std::span<const uint8_t> bytes, Kind kind) {
    const int length = static_cast<int>(std::min<std::size_t>(bytes.size(), INT_MAX));
    if (length < 12) {
        return false;
    }
    std::vector<heif_brand2> brands{heif_read_main_brand(bytes.data(), length)};
    heif_brand2* compatible = nullptr;
    int count = 0;
    if (heif_list_compatible_brands(bytes.data(), length, &compatible, &count).code == heif_error_Ok) {
        brands.insert(brands.end(), compatible, compatible + count);
        heif_free_list_of_compatible_brands(compatible);
    }
    const auto names = [&](std::initializer_list<const char*> fourccs) {
        return std::any_of(fourccs.begin(), fourccs.end(), [&](const char* f) {
            return std::find(brands.begin(), brands.end(), heif_fourcc_to_brand(f)) != brands.end();
        });
    };
    const bool av1 = names({"avif", "avis"});
    return kind == Kind::Avif ? av1 : !av1 && names({"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"});
}

// The nclx colour description's way into sRGB: its primaries (libheif gives their CIE xy)
// with the curve its transfer names. sRGB and BT.709 primaries, and the curves of the
// BT.709 family, are taken as sRGB's; PQ and HLG have no tone mapping here and take sRGB's
// curve too.
SrgbConversion FromNclx(const heif_color_profile_nclx& n) {
    double gamma = 0;
    switch (n.transfer_characteristics) {
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_M: gamma = 2.2; break;
    case heif_transfer_characteristic_ITU_R_BT_470_6_System_B_G: gamma = 2.8; break;
    case heif_transfer_characteristic_linear: gamma = 1.0; break;
    default: break;
    }
    const bool srgbPrimaries = n.color_primaries == heif_color_primaries_ITU_R_BT_709_5 ||
                               n.color_primaries == heif_color_primaries_unspecified;
    if (srgbPrimaries && gamma == 0) {
        return {};
    }
    Chromaticities c{{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, {0.3127, 0.3290}};
    if (!srgbPrimaries) {
        c = {{n.color_primary_red_x, n.color_primary_red_y},
             {n.color_primary_green_x, n.color_primary_green_y},
             {n.color_primary_blue_x, n.color_primary_blue_y},
             {n.color_primary_white_x, n.color_primary_white_y}};
    }
    return SrgbConversion::FromPrimaries(c, gamma);
}

// An embedded ICC profile ('prof' or 'rICC') first, else the nclx description of the handle
// or, where the codec's own stream carries it, of the decoded image.
SrgbConversion ColourOf(const heif_image_handle* handle, const heif_image* image) {
    const std::size_t size = heif_image_handle_get_raw_color_profile_size(handle);
    if (size > 0) {
        std::vector<uint8_t> icc(size);
        if (heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok) {
            return {};
        }
        SrgbConversion rgb = SrgbConversion::FromIcc(icc, ProfilePixels::Rgb);
        return rgb ? std::move(rgb) : SrgbConversion::FromIcc(icc, ProfilePixels::Grey);
    }
    Nclx nclx;
    if (heif_image_handle_get_nclx_color_profile(handle, &nclx.nclx).code != heif_error_Ok || !nclx.nclx) {
        heif_nclx_color_profile_free(nclx.nclx);
        nclx.nclx = nullptr;
        if (heif_image_get_nclx_color_profile(image, &nclx.nclx).code != heif_error_Ok || !nclx.nclx) {
            return {};
        }
    }
    return FromNclx(*nclx.nclx);
}

uint32_t Straight(uint32_t c, uint32_t a) { return a == 0 ? 0u : std::min<uint32_t>(255, (c * 255 + a / 2) / a); }

// The luma weights of the matrix a picture's nclx names (H.273); BT.601's where it names none
// or one without weights of this kind.
struct LumaWeights {
    float red, blue;
};

LumaWeights WeightsOf(heif_matrix_coefficients m) {
    switch (m) {
    case heif_matrix_coefficients_ITU_R_BT_709_5: return {0.2126f, 0.0722f};
    case heif_matrix_coefficients_US_FCC_T47: return {0.30f, 0.11f};
    case heif_matrix_coefficients_SMPTE_240M: return {0.212f, 0.087f};
    case heif_matrix_coefficients_ITU_R_BT_2020_2_non_constant_luminance:
    case heif_matrix_coefficients_ITU_R_BT_2020_2_constant_luminance: return {0.2627f, 0.0593f};
    default: return {0.299f, 0.114f};
    }
}

// A plane's samples, 8 bits or (above 8) 16 bits each.
struct Plane {
    const uint8_t* data = nullptr;
    int stride = 0;
    bool wide = false;
    uint32_t At(int x, int y) const {
        const uint8_t* row = data + std::size_t(y) * std::size_t(stride);
        return wide ? reinterpret_cast<const uint16_t*>(row)[x] : row[x];
    }
};

// The YCbCr planes libheif decodes (the codec's own output, no conversion of libheif's), or
// libheif's RGB planes where it made them, turned into 0xAARRGGBB: each sample through a table of its share of red, green and blue in levels.
// Chroma is taken from the sample that covers the pixel, as libheif itself does. Only this
// picture and libheif's planes (1.5 bytes a pixel for 4:2:0) are held at once, where
// libheif's own RGB would add 3 bytes a pixel.
void YcbcrToPixels(const heif_image* image, const heif_color_profile_nclx* nclx, bool alpha, bool premultiplied,
                   PixelBuffer32& out) {
    const heif_chroma chroma = heif_image_get_chroma_format(image);
    const bool rgbPlanes = heif_image_get_colorspace(image) == heif_colorspace_RGB;
    const heif_channel lumaChannel = rgbPlanes ? heif_channel_G : heif_channel_Y;
    const heif_channel blueChannel = rgbPlanes ? heif_channel_B : heif_channel_Cb;
    const heif_channel redChannel = rgbPlanes ? heif_channel_R : heif_channel_Cr;
    const int bits = heif_image_get_bits_per_pixel_range(image, lumaChannel);
    Require(bits >= 8 && bits <= 16);
    const auto plane = [&](heif_channel channel) {
        Plane p;
        p.data = heif_image_get_plane_readonly(image, channel, &p.stride);
        p.wide = bits > 8;
        Require(p.data != nullptr && heif_image_get_bits_per_pixel_range(image, channel) == bits);
        return p;
    };
    const int width = out.width, height = out.height;
    const bool grey = chroma == heif_chroma_monochrome;
    const Plane y = plane(lumaChannel);
    Require(heif_image_get_width(image, lumaChannel) >= width && heif_image_get_height(image, lumaChannel) >= height);
    const int shiftX = chroma == heif_chroma_444 || grey ? 0 : 1, shiftY = chroma == heif_chroma_420 ? 1 : 0;
    Plane cb, cr;
    if (!grey) {
        cb = plane(blueChannel);
        cr = plane(redChannel);
        for (const heif_channel c : {blueChannel, redChannel}) {
            Require(heif_image_get_width(image, c) >= (width + shiftX) >> shiftX &&
                    heif_image_get_height(image, c) >= (height + shiftY) >> shiftY);
        }
    }
    Plane a;
    if (alpha) {
        a = plane(heif_channel_Alpha);
        Require(heif_image_get_width(image, heif_channel_Alpha) >= width &&
                heif_image_get_height(image, heif_channel_Alpha) >= height);
    }

    // Tables in levels of 0..255: luma, and each chroma sample's share of red, green and blue.
    const bool fullRange = rgbPlanes || !nclx || nclx->full_range_flag;
    const heif_matrix_coefficients matrix = nclx ? nclx->matrix_coefficients : heif_matrix_coefficients_ITU_R_BT_601_6;
    // Green in Y, blue in Cb, red in Cr: a coded GBR picture, or libheif's RGB planes.
    const bool gbr = rgbPlanes || matrix == heif_matrix_coefficients_RGB_GBR;
    const LumaWeights k = WeightsOf(matrix);
    const uint32_t count = 1u << bits;
    const float scale = float(1 << (bits - 8));
    const float lumaOffset = fullRange || gbr ? 0 : 16 * scale, lumaRange = fullRange || gbr ? 255 * scale + (scale - 1) : 219 * scale;
    const float chromaRange = fullRange ? 255 * scale + (scale - 1) : 224 * scale, half = 128 * scale;
    std::vector<float> luma(count), crRed(count), crGreen(count), cbGreen(count), cbBlue(count), level(count);
    for (uint32_t v = 0; v < count; ++v) {
        luma[v] = (float(v) - lumaOffset) * 255 / lumaRange;
        level[v] = float(v) * 255 / float(count - 1);
        const float c = (float(v) - half) * 255 / chromaRange;
        crRed[v] = 2 * (1 - k.red) * c;
        cbBlue[v] = 2 * (1 - k.blue) * c;
        crGreen[v] = -2 * k.red * (1 - k.red) / (1 - k.red - k.blue) * c;
        cbGreen[v] = -2 * k.blue * (1 - k.blue) / (1 - k.red - k.blue) * c;
    }
    const auto toLevel = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); };
    const uint32_t top = count - 1;
    for (int row = 0; row < height; ++row) {
        uint32_t* outRow = &out.at(0, height - 1 - row);
        const int chromaRow = row >> shiftY;
        for (int x = 0; x < width; ++x) {
            const uint32_t ys = std::min(y.At(x, row), top);
            uint32_t r, g, b;
            if (grey) {
                r = g = b = toLevel(luma[ys]);
            } else {
                const uint32_t cbs = std::min(cb.At(x >> shiftX, chromaRow), top);
                const uint32_t crs = std::min(cr.At(x >> shiftX, chromaRow), top);
                if (gbr) {
                    r = toLevel(level[crs]), g = toLevel(level[ys]), b = toLevel(level[cbs]);
                } else {
                    const float l = luma[ys];
                    r = toLevel(l + crRed[crs]);
                    g = toLevel(l + crGreen[crs] + cbGreen[cbs]);
                    b = toLevel(l + cbBlue[cbs]);
                }
            }
            const uint32_t opacity = alpha ? toLevel(level[std::min(a.At(x, row), top)]) : 255;
            if (premultiplied && opacity != 255) {
                r = Straight(r, opacity), g = Straight(g, opacity), b = Straight(b, opacity);
            }
            outRow[x] = opacity << 24 | r << 16 | g << 8 | b;
        }
    }
}

DecodedImage Decode(std::span<const uint8_t> bytes, Kind kind) {
    Require(IsOfKind(bytes, kind));
    Context context;
    Require(context.context != nullptr);
    heif_context_set_maximum_image_size_limit(context.context, kMaxDiagonalExclusive);
    Check(heif_context_read_from_memory_without_copy(context.context, bytes.data(), bytes.size(), nullptr));
    Handle handle;
    Check(heif_context_get_primary_image_handle(context.context, &handle.handle));
    const int declaredWidth = heif_image_handle_get_width(handle.handle);
    const int declaredHeight = heif_image_handle_get_height(handle.handle);
    Require(declaredWidth > 0 && declaredHeight > 0);
    CheckPictureSize(declaredWidth, declaredHeight);
    // A grid or an overlay describes its canvas apart from the size declared above, and
    // libheif makes that canvas before it decodes a tile: each is checked as a picture first.
    std::optional<codec_detail::HeifChroma> coded;
    try {
        for (const codec_detail::HeifCanvas& canvas : codec_detail::HeifDerivedCanvases(bytes)) {
            CheckPictureSize(canvas.width, canvas.height);
        }
        coded = codec_detail::HeifCodedChroma(bytes);
    } catch (const codec_detail::MalformedData&) {
        throw NotValid{};
    }
    // Tiles may be coded larger than the picture (whole coding blocks, or a grid's last row
    // and column cut), so sides up to kTileSlack pass whatever the picture's size; nothing
    // decoded may be larger otherwise.
    constexpr int kTileSlack = 8192;
    heif_context_set_maximum_image_size_limit(context.context, std::max({declaredWidth, declaredHeight, kTileSlack}) + 1);
    const bool alpha = heif_image_handle_has_alpha_channel(handle.handle) != 0;
    const bool premultiplied = alpha && heif_image_handle_is_premultiplied_alpha(handle.handle) != 0;

    Options options;
    Require(options.options != nullptr);
    Image image;
    // The codec's own planes (YCbCr as coded, or grey), turned into pixels here; where the
    // coding is not known,
    // libheif's RGB planes; anything else through libheif's conversion to 8-bit RGB.
    heif_colorspace space = heif_colorspace_undefined;
    heif_chroma sampling = heif_chroma_undefined;
    // A picture coded as GBR is one libheif's decoders hand over as RGB already.
    Nclx declared;
    const bool codedAsRgb = heif_image_handle_get_nclx_color_profile(handle.handle, &declared.nclx).code == heif_error_Ok &&
                            declared.nclx && declared.nclx->matrix_coefficients == heif_matrix_coefficients_RGB_GBR;
    if (coded && !codedAsRgb) {
        using codec_detail::HeifChroma;
        space = *coded == HeifChroma::Monochrome ? heif_colorspace_monochrome : heif_colorspace_YCbCr;
        sampling = *coded == HeifChroma::Monochrome ? heif_chroma_monochrome
                   : *coded == HeifChroma::Yuv420   ? heif_chroma_420
                   : *coded == HeifChroma::Yuv422   ? heif_chroma_422
                                                    : heif_chroma_444;
    }
    Check(heif_decode_image(handle.handle, &image.image, space, sampling, options.options));
    const heif_colorspace decodedSpace = heif_image_get_colorspace(image.image);
    const heif_chroma chroma = heif_image_get_chroma_format(image.image);
    const bool planes = (decodedSpace == heif_colorspace_YCbCr &&
                         (chroma == heif_chroma_420 || chroma == heif_chroma_422 || chroma == heif_chroma_444)) ||
                        (decodedSpace == heif_colorspace_RGB && chroma == heif_chroma_444) ||
                        (decodedSpace == heif_colorspace_monochrome && chroma == heif_chroma_monochrome);
    if (!planes) {
        heif_image_release(image.image);
        image.image = nullptr;
        options.options->convert_hdr_to_8bit = 1;
        Check(heif_decode_image(handle.handle, &image.image, heif_colorspace_RGB,
                                alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.options));
    }
    // Damaged data is refused, not shown half-made. libheif's strict decoding would say so
    // itself, but in 1.15 it leaks the image it made when it does.
    heif_error warning;
    Require(heif_image_get_decoding_warnings(image.image, 0, &warning, 1) == 0);
    const heif_channel first = !planes                                ? heif_channel_interleaved
                               : decodedSpace == heif_colorspace_RGB ? heif_channel_G
                                                                     : heif_channel_Y;
    const int width = heif_image_get_width(image.image, first);
    const int height = heif_image_get_height(image.image, first);
    Require(width > 0 && height > 0);
    CheckPictureSize(width, height);

    DecodedImage out;
    out.pixels.width = width;
    out.pixels.height = height;
    if (planes) {
        Require(!alpha || heif_image_has_channel(image.image, heif_channel_Alpha));
        Nclx nclx;
        if (heif_image_get_nclx_color_profile(image.image, &nclx.nclx).code != heif_error_Ok) {
            heif_nclx_color_profile_free(nclx.nclx);
            nclx.nclx = nullptr;
            if (heif_image_handle_get_nclx_color_profile(handle.handle, &nclx.nclx).code != heif_error_Ok) {
                heif_nclx_color_profile_free(nclx.nclx);
                nclx.nclx = nullptr;
            }
        }
        out.pixels.pixels = AllocatePicturePixels(width, height);
        YcbcrToPixels(image.image, nclx.nclx, alpha, premultiplied, out.pixels);
    } else {
        Require(heif_image_get_bits_per_pixel_range(image.image, heif_channel_interleaved) == 8);
        int stride = 0;
        const uint8_t* plane = heif_image_get_plane_readonly(image.image, heif_channel_interleaved, &stride);
        const int channels = alpha ? 4 : 3;
        Require(plane != nullptr && stride >= width * channels);
        out.pixels.pixels = AllocatePicturePixels(width, height);
        for (int y = 0; y < height; ++y) {
            const uint8_t* in = plane + std::size_t(y) * std::size_t(stride);
            uint32_t* row = &out.pixels.at(0, height - 1 - y);
            for (int x = 0; x < width; ++x, in += channels) {
                uint32_t r = in[0], g = in[1], b = in[2];
                const uint32_t a = alpha ? in[3] : 255;
                if (premultiplied && a != 255) {
                    r = Straight(r, a), g = Straight(g, a), b = Straight(b, a);
                }
                row[x] = a << 24 | r << 16 | g << 8 | b;
            }
        }
    }
    const SrgbConversion colour = ColourOf(handle.handle, image.image);
    heif_image_release(image.image); // its pixels are ours now
    image.image = nullptr;
    colour.ConvertPicture(out.pixels);
    out.hasAlpha = alpha;
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.handle);
    out.sourceBitsPerPixel = (bits > 0 ? bits : 8) * (alpha ? 4 : 3);
    return out;
}

DecodedImage DecodeKind(std::span<const uint8_t> bytes, Kind kind) {
    try {
        return Decode(bytes, kind);
    } catch (const NotValid&) {
        throw EInvalidGraphic(InvalidMessage(kind));
    }
}

} // namespace

DecodedImage DecodeHeic(std::span<const uint8_t> bytes) { return DecodeKind(bytes, Kind::Heic); }

DecodedImage DecodeAvif(std::span<const uint8_t> bytes) { return DecodeKind(bytes, Kind::Avif); }

} // namespace swivex
