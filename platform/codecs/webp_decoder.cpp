#include "platform/codecs/webp_decoder.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include <webp/decode.h>
#include <webp/demux.h>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/orientation.h"
#include "platform/codecs/picture_size.h"
#include "platform/codecs/webp_reader_p.h"
#include "platform/errors.h"

namespace swivex {

namespace codec_detail {

namespace {

// An animation cut short, as a whole file of the chunks that arrived whole: the frames that
// can be shown, the broken last one left out, under a RIFF size that says so. Empty when the
// file is not an extended one.
std::vector<uint8_t> WholeChunksOf(std::span<const uint8_t> bytes) {
    constexpr std::size_t kHeader = 12; // "RIFF", its size, "WEBP"
    if (bytes.size() < kHeader + 8 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WEBPVP8X", 8) != 0) {
        return {};
    }
    std::size_t end = kHeader;
    while (FitsIn(bytes.size(), end, 8)) {
        const uint64_t payload = ReadU32(bytes, end + 4);
        const uint64_t chunk = 8 + payload + (payload & 1);
        if (!FitsIn(bytes.size(), end, chunk)) {
            break;
        }
        end += static_cast<std::size_t>(chunk);
    }
    if (end == kHeader) {
        return {};
    }
    std::vector<uint8_t> whole(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(end));
    const auto riffSize = static_cast<uint32_t>(end - 8);
    for (int i = 0; i < 4; ++i) {
        whole[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));
    }
    return whole;
}

} // namespace

WebpContainer::WebpContainer(std::span<const uint8_t> bytes) : bytes_(bytes) {
    WebPData data{bytes.data(), bytes.size()};
    demux_.reset(WebPDemux(&data)); // refuses an incomplete file
    if (!demux_) {
        // An animation cut short shows the frames that arrived whole, as browsers show them.
        whole_ = WholeChunksOf(bytes);
        if (!whole_.empty()) {
            data = {whole_.data(), whole_.size()};
            demux_.reset(WebPDemux(&data));
            Require(demux_ != nullptr && Animated());
            bytes_ = whole_;
        }
    }
    Require(demux_ != nullptr);
}

int64_t WebpContainer::CanvasWidth() const { return WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_WIDTH); }
int64_t WebpContainer::CanvasHeight() const { return WebPDemuxGetI(demux_.get(), WEBP_FF_CANVAS_HEIGHT); }

bool WebpContainer::Animated() const {
    return (WebPDemuxGetI(demux_.get(), WEBP_FF_FORMAT_FLAGS) & ANIMATION_FLAG) != 0;
}

std::span<const uint8_t> WebpContainer::Chunk(const char fourcc[4]) const {
    WebPChunkIterator chunk;
    if (!WebPDemuxGetChunk(demux_.get(), fourcc, 1, &chunk)) {
        return {};
    }
    const std::span<const uint8_t> bytes(chunk.chunk.bytes, chunk.chunk.size);
    WebPDemuxReleaseChunkIterator(&chunk);
    return bytes;
}

WebpAnimation::WebpAnimation(std::span<const uint8_t> bytes) {
    WebPAnimDecoderOptions options;
    Require(WebPAnimDecoderOptionsInit(&options) != 0);
    options.color_mode = MODE_BGRA; // straight alpha
    options.use_threads = 0;
    const WebPData data{bytes.data(), bytes.size()};
    decoder_.reset(WebPAnimDecoderNew(&data, &options));
    Require(decoder_ != nullptr);
}

const uint8_t* WebpAnimation::NextFrame(int* timestampMs) {
    uint8_t* canvas = nullptr;
    Require(WebPAnimDecoderHasMoreFrames(decoder_.get()) && WebPAnimDecoderGetNext(decoder_.get(), &canvas, timestampMs));
    return canvas;
}

} // namespace codec_detail

namespace {

using codec_detail::Require;

PixelBuffer32 Allocate(int64_t width, int64_t height) {
    PixelBuffer32 p;
    p.pixels = AllocatePicturePixels(width, height); // every pixel is written by the caller
    p.width = static_cast<int32_t>(width);
    p.height = static_cast<int32_t>(height);
    return p;
}

// A still picture, decoded straight into its pixels bottom row first.
DecodedImage DecodeStill(std::span<const uint8_t> bytes, int64_t width, int64_t height) {
    WebPDecoderConfig config;
    Require(WebPInitDecoderConfig(&config) != 0);
    Require(WebPGetFeatures(bytes.data(), bytes.size(), &config.input) == VP8_STATUS_OK);
    Require(config.input.width == width && config.input.height == height);
    DecodedImage image;
    image.pixels = Allocate(width, height);
    config.output.colorspace = MODE_BGRA; // 0xAARRGGBB, straight alpha
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = reinterpret_cast<uint8_t*>(image.pixels.pixels.data());
    config.output.u.RGBA.stride = static_cast<int>(width * 4);
    config.output.u.RGBA.size = image.pixels.pixels.size() * 4;
    config.options.flip = 1; // the file's top row into the buffer's last
    const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
    WebPFreeDecBuffer(&config.output);
    Require(status == VP8_STATUS_OK);
    image.hasAlpha = config.input.has_alpha != 0;
    return image;
}

DecodedImage DecodeFirstFrame(std::span<const uint8_t> bytes, int64_t width, int64_t height) {
    codec_detail::WebpAnimation animation(bytes);
    int timestamp = 0;
    const uint8_t* canvas = animation.NextFrame(&timestamp);
    DecodedImage image;
    image.pixels = Allocate(width, height);
    for (int64_t y = 0; y < height; ++y) {
        std::memcpy(&image.pixels.at(0, static_cast<int32_t>(height - 1 - y)), canvas + y * width * 4,
                    static_cast<std::size_t>(width) * 4);
    }
    // The canvas starts see-through; the picture has alpha when some of it still is, or
    // when a frame brought alpha of its own.
    image.hasAlpha = std::any_of(image.pixels.pixels.begin(), image.pixels.pixels.end(),
                                 [](uint32_t p) { return (p >> 24) != 0xFF; });
    return image;
}

DecodedImage ReadWebp(std::span<const uint8_t> bytes) {
    const codec_detail::WebpContainer container(bytes);
    const int64_t width = container.CanvasWidth(), height = container.CanvasHeight();
    CheckPictureSize(width, height);
    Require(width > 0 && height > 0);
    DecodedImage image =
        container.Animated() ? DecodeFirstFrame(container.Bytes(), width, height) : DecodeStill(bytes, width, height);
    image.sourceBitsPerPixel = 32;
    SrgbConversion::FromIcc(container.Chunk("ICCP"), ProfilePixels::Rgb).ConvertPicture(image.pixels);
    image.pixels = Orient(std::move(image.pixels), ExifChunkOrientation(container.Chunk("EXIF")));
    return image;
}

} // namespace

DecodedImage DecodeWebp(std::span<const uint8_t> bytes) {
    try {
        return ReadWebp(bytes);
    } catch (const codec_detail::MalformedData&) {
        throw EInvalidGraphic("WebP image is not valid");
    }
}

} // namespace swivex
