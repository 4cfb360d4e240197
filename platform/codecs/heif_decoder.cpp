// HEIC and AVIF decoding through libheif, from the caller's bytes without a copy. libheif
// checks the declared size against its own limit while it reads the boxes; ours follows on
// the handle's size (after its turns and crops) before anything is decoded. libheif hands
// over one interleaved 8-bit picture (RGB, or RGBA with alpha, high bit depths reduced by
// libheif), which is copied once into the bottom-up buffer and then released.
#include "platform/codecs/heif_decoder.h"

#include <algorithm>
#include <climits>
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
    try {
        for (const codec_detail::HeifCanvas& canvas : codec_detail::HeifDerivedCanvases(bytes)) {
            CheckPictureSize(canvas.width, canvas.height);
        }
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
    options.options->convert_hdr_to_8bit = 1;
    Image image;
    Check(heif_decode_image(handle.handle, &image.image, heif_colorspace_RGB,
                            alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB, options.options));
    // Damaged data is refused, not shown half-made. libheif's strict decoding would say so
    // itself, but in 1.15 it leaks the image it made when it does.
    heif_error warning;
    Require(heif_image_get_decoding_warnings(image.image, 0, &warning, 1) == 0);
    const int width = heif_image_get_width(image.image, heif_channel_interleaved);
    const int height = heif_image_get_height(image.image, heif_channel_interleaved);
    Require(width > 0 && height > 0 && heif_image_get_bits_per_pixel_range(image.image, heif_channel_interleaved) == 8);
    CheckPictureSize(width, height);
    int stride = 0;
    const uint8_t* plane = heif_image_get_plane_readonly(image.image, heif_channel_interleaved, &stride);
    const int channels = alpha ? 4 : 3;
    Require(plane != nullptr && stride >= width * channels);

    DecodedImage out;
    out.pixels.width = width;
    out.pixels.height = height;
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
    const SrgbConversion colour = ColourOf(handle.handle, image.image);
    heif_image_release(image.image); // its pixels are ours now
    image.image = nullptr;
    colour.ConvertPicture(out.pixels);
    out.hasAlpha = alpha;
    const int bits = heif_image_handle_get_luma_bits_per_pixel(handle.handle);
    out.sourceBitsPerPixel = (bits > 0 ? bits : 8) * channels;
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
