/*
 * Turns short lists of frame specs into complete GIF or WebP files held in memory. Both writers
 * share a pattern: a single flag gathers the result of the steps, a failed step skips the encoding
 * that would follow, the encoder is still released, and only then is the error thrown. GIF frames
 * keep their own rectangle, delay and disposal, while WebP frames cover the whole canvas and their
 * durations are summed into timestamps.
 */
#pragma once
// Small animated files made in the tests: GIFs written with giflib's encoder, WebPs with
// libwebp's animation encoder (lossless, so every pixel comes back as given).

#include <gif_lib.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace swivex::test {

// Four colours: index 0 red, 1 green, 2 blue, 3 white.
inline constexpr uint32_t kGifColours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};

// The rectangle is written as given, without a check against the canvas, so a test can place a
// frame beyond it.
struct GifFrameSpec {
    GifFrameSpec(int l, int t, int w, int h, uint8_t i, int delayCs = 10, int dispose = DISPOSAL_UNSPECIFIED,
                 int transparent = NO_TRANSPARENT_COLOR)
        : left(l), top(t), width(w), height(h), index(i), delayCentiseconds(delayCs), disposal(dispose),
          transparentIndex(transparent) {}
    int left = 0, top = 0, width = 1, height = 1;
    uint8_t index = 0; // every pixel of the frame, unless indices (row by row) are given
    int delayCentiseconds = 10;
    int disposal = DISPOSAL_UNSPECIFIED;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    // When not empty it must hold width * height entries, because the writer copies that many.
    std::vector<uint8_t> indices;
};

struct GifFile {
    std::vector<uint8_t> bytes;
    // The descriptor takes 10 bytes, then come the code size and the sub-block's length, so the
    // compressed data starts at lastFrameAt + 12.
    std::size_t lastFrameAt = 0; // where the last frame's image descriptor starts
};

// repetitions: the NETSCAPE2.0 block's count, or -1 for none.
inline GifFile WriteGif(int width, int height, const std::vector<GifFrameSpec>& frames, int repetitions = 0) {
    GifFile file;
    int error = 0;
    // giflib hands its output to this callback, which appends it to file.bytes through UserData.
    // Returning n reports the whole block as written.
    GifFileType* gif = EGifOpen(&file.bytes, [](GifFileType* g, const GifByteType* data, int n) {
        auto* out = static_cast<std::vector<uint8_t>*>(g->UserData);
        out->insert(out->end(), data, data + n);
        return n;
    }, &error);
    if (!gif) throw std::runtime_error("EGifOpen");
    GifColorType colours[4];
    for (int i = 0; i < 4; ++i) {
        colours[i] = {static_cast<GifByteType>(kGifColours[i] >> 16), static_cast<GifByteType>(kGifColours[i] >> 8),
                      static_cast<GifByteType>(kGifColours[i])};
    }
    ColorMapObject* map = GifMakeMapObject(4, colours);
    // Extension blocks belong to GIF89a, and the version goes out with the screen descriptor, so
    // it is set first.
    EGifSetGifVersion(gif, true);
    bool ok = EGifPutScreenDesc(gif, width, height, 2, 0, map) == GIF_OK;
    if (repetitions >= 0) {
        // Sub-block id 1, then the count with its low byte first: 4 gives 1, 4, 0.
        const GifByteType loop[3] = {1, static_cast<GifByteType>(repetitions & 0xFF),
                                     static_cast<GifByteType>(repetitions >> 8)};
        ok = ok && EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
             EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0") == GIF_OK && EGifPutExtensionBlock(gif, 3, loop) == GIF_OK &&
             EGifPutExtensionTrailer(gif) == GIF_OK;
    }
    for (const GifFrameSpec& f : frames) {
        GraphicsControlBlock control{f.disposal, false, f.delayCentiseconds, f.transparentIndex};
        GifByteType block[4];
        EGifGCBToExtension(&control, block);
        ok = ok && EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, block) == GIF_OK;
        // Taken after the control extension is out, so the offset points at the descriptor itself.
        file.lastFrameAt = file.bytes.size();
        ok = ok && EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, false, nullptr) == GIF_OK;
        std::vector<GifPixelType> row(static_cast<std::size_t>(f.width), f.index);
        for (int y = 0; ok && y < f.height; ++y) {
            if (!f.indices.empty()) {
                std::memcpy(row.data(), f.indices.data() + std::size_t(y) * std::size_t(f.width), row.size());
            }
            ok = EGifPutLine(gif, row.data(), f.width) == GIF_OK;
        }
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    if (!ok) throw std::runtime_error("giflib could not write the fixture");
    return file;
}

struct WebpFrameSpec {
    std::vector<uint32_t> argb; // top row first, 0xAARRGGBB
    int durationMs = 100;
};

inline std::vector<uint8_t> WriteWebp(int width, int height, const std::vector<WebpFrameSpec>& frames, int loops = 0) {
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options)) throw std::runtime_error("WebPAnimEncoderOptionsInit");
    options.anim_params.loop_count = loops;
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(width, height, &options);
    if (!encoder) throw std::runtime_error("WebPAnimEncoderNew");
    WebPConfig config;
    WebPConfigInit(&config);
    config.lossless = 1;
    int timestamp = 0;
    bool ok = true;
    for (const WebpFrameSpec& f : frames) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        // Set before the allocation, which then provides the argb plane that the rows are copied
        // into.
        picture.use_argb = 1;
        picture.width = width;
        picture.height = height;
        ok = ok && WebPPictureAlloc(&picture);
        for (int y = 0; ok && y < height; ++y) {
            // The stride counts pixels and may exceed the width, hence the copy row by row.
            std::memcpy(picture.argb + y * picture.argb_stride, f.argb.data() + y * width, std::size_t(width) * 4);
        }
        ok = ok && WebPAnimEncoderAdd(encoder, &picture, timestamp, &config);
        WebPPictureFree(&picture);
        timestamp += f.durationMs;
    }
    // A null picture marks the end and gives the last frame its duration: 40, 10 and 250 ms start
    // at 0, 40 and 50 and end at 300.
    ok = ok && WebPAnimEncoderAdd(encoder, nullptr, timestamp, nullptr);
    WebPData data;
    WebPDataInit(&data);
    ok = ok && WebPAnimEncoderAssemble(encoder, &data);
    std::vector<uint8_t> bytes(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    if (!ok) throw std::runtime_error("libwebp could not write the fixture");
    return bytes;
}

} // namespace swivex::test
