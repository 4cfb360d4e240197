/*
 * Decodes the first frame of a GIF held in memory, using giflib, into a bottom-up 32-bit picture.
 * GifReader owns the giflib handle, and giflib pulls its input through the Read callback.
 * NextFrame stops right before a frame's compressed data, so DrawFrame or SkipFrame has to consume
 * that data before NextFrame is called again. DecodeGif wraps ReadGif and turns malformed data
 * into EInvalidGraphic.
 */
#include "platform/codecs/gif_decoder.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include <gif_lib.h>

#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/gif_reader_p.h"
#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

namespace codec_detail {

GifReader::GifReader(std::span<const uint8_t> bytes) : source_{bytes} {
    int error = 0;
    // giflib keeps the address of source_ as UserData, so the reader must stay where it is while
    // the handle is open.
    gif_ = DGifOpen(&source_, Read, &error);
    // A throw here leaves the constructor, so the destructor does not run and no null handle gets
    // closed.
    Require(gif_ != nullptr);
}

GifReader::~GifReader() {
    int error = 0;
    DGifCloseFile(gif_, &error);
}

// Hands over at most what is left and advances the position: with 10 bytes left and 16 wanted it
// returns 10, then 0. The short count is how giflib learns that the input has ended.
int GifReader::Read(GifFileType* gif, uint8_t* out, int count) {
    auto* source = static_cast<Source*>(gif->UserData);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(count, 0)),
                                                source->bytes.size() - source->at);
    std::memcpy(out, source->bytes.data() + source->at, n);
    source->at += n;
    return static_cast<int>(n);
}

int64_t GifReader::ScreenWidth() const { return gif_->SWidth; }
int64_t GifReader::ScreenHeight() const { return gif_->SHeight; }

bool GifReader::NextFrame(GifFrame& frame) {
    const GraphicsControlBlock none{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    // Starts afresh on each call, so one frame's delay, disposal and transparency do not carry
    // over to the next. If several control blocks precede an image, the last one counts.
    GraphicsControlBlock control = none;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        Require(DGifGetRecordType(gif_, &type) == GIF_OK);
        switch (type) {
        case EXTENSION_RECORD_TYPE: {
            int code = 0;
            GifByteType* block = nullptr;
            Require(DGifGetExtension(gif_, &code, &block) == GIF_OK);
            // A graphic control block of the wrong length is passed over, as viewers do.
            if (code == GRAPHICS_EXT_FUNC_CODE && block &&
                DGifExtensionToGCB(block[0], block + 1, &control) != GIF_OK) {
                control = none;
            }
            bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                                 (std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0 ||
                                  std::memcmp(block + 1, "ANIMEXTS1.0", 11) == 0);
            // Sub-blocks are read until giflib returns null; stopping earlier would leave the next
            // record read in the middle of the extension.
            while (block) {
                Require(DGifGetExtensionNext(gif_, &block) == GIF_OK);
                // Its first sub-block: 1, then the repetitions, little-endian.
                if (looping && block && block[0] >= 3 && block[1] == 1) {
                    // The sub-block's length is at index 0, so data 01 05 00 gives 5 | 0 << 8 = 5.
                    repetitions_ = block[2] | block[3] << 8;
                }
                // Only the sub-block straight after the application name may set the count.
                looping = false;
            }
            break;
        }
        case IMAGE_DESC_RECORD_TYPE: {
            Require(DGifGetImageDesc(gif_) == GIF_OK);
            const GifImageDesc& d = gif_->Image;
            Require(d.Width > 0 && d.Height > 0);
            frame = GifFrame{d.Left, d.Top, d.Width, d.Height, control.TransparentColor, control.DisposalMode,
                             control.DelayTime};
            return true;
        }
        case TERMINATE_RECORD_TYPE: return false;
        default: Malformed();
        }
    }
}

// Draws over what the canvas already holds: transparent pixels are not written, so the earlier
// content shows there. The frame must be the one NextFrame has just returned, since the colour
// table, interlacing and line data come from giflib's current image.
void GifReader::DrawFrame(const GifFrame& frame, PixelBuffer32& canvas) {
    Require(frame.left + frame.width <= canvas.width && frame.top + frame.height <= canvas.height);
    // A frame's own table takes precedence over the screen's; with neither, every colour stays
    // opaque black.
    const ColorMapObject* table = gif_->Image.ColorMap ? gif_->Image.ColorMap : gif_->SColorMap;
    // Always 256 entries, so any byte from the line is a valid index even when the table is
    // shorter.
    std::vector<uint32_t> colours(256, 0xFF000000u);
    for (int i = 0; table && i < std::min(table->ColorCount, 256); ++i) {
        const GifColorType& c = table->Colors[i];
        colours[static_cast<std::size_t>(i)] = 0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
    }
    std::vector<GifPixelType> line(static_cast<std::size_t>(frame.width));
    // An interlaced frame's rows come in four passes: every eighth row from 0, every eighth
    // from 4, every fourth from 2, every second from 1.
    struct Pass {
        int64_t first, step;
    };
    static constexpr Pass kInterlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass kSequential[] = {{0, 1}};
    const std::span<const Pass> passes = gif_->Image.Interlace ? std::span<const Pass>(kInterlaced)
                                                               : std::span<const Pass>(kSequential);
    // giflib delivers lines in stored order, and the passes map them to rows. An interlaced frame
    // of 10 rows fills 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9.
    for (const Pass& pass : passes) {
        for (int64_t y = pass.first; y < frame.height; y += pass.step) {
            Require(DGifGetLine(gif_, line.data(), static_cast<int>(frame.width)) == GIF_OK);
            // GIF rows count from the top and the canvas from the bottom: with height 10 and top
            // 2, row 0 of the frame goes to canvas row 7.
            uint32_t* out = &canvas.at(static_cast<int32_t>(frame.left),
                                       static_cast<int32_t>(canvas.height - 1 - (frame.top + y)));
            for (int64_t x = 0; x < frame.width; ++x) {
                const GifPixelType index = line[static_cast<std::size_t>(x)];
                // NO_TRANSPARENT_COLOR is -1, which no byte index equals, so a frame without
                // transparency writes every pixel.
                if (index != frame.transparentIndex) {
                    out[x] = colours[index];
                }
            }
        }
    }
}

// Passes over the frame's compressed blocks without unpacking them, up to the null block that ends
// them, which leaves the stream at the next record.
void GifReader::SkipFrame() {
    int codeSize = 0;
    GifByteType* block = nullptr;
    Require(DGifGetCode(gif_, &codeSize, &block) == GIF_OK);
    while (block) {
        Require(DGifGetCodeNext(gif_, &block) == GIF_OK);
    }
}

} // namespace codec_detail

namespace {

DecodedImage ReadGif(std::span<const uint8_t> bytes) {
    codec_detail::GifReader reader(bytes);
    CheckPictureSize(reader.ScreenWidth(), reader.ScreenHeight());
    codec_detail::GifFrame frame;
    // A file that ends without any image is treated as malformed.
    codec_detail::Require(reader.NextFrame(frame));
    // A first frame beyond the screen makes the picture larger, as viewers show it.
    const int64_t width = std::max(reader.ScreenWidth(), frame.left + frame.width);
    // With a screen 100 wide, a frame at left 90 and 20 wide gives a picture 110 wide.
    const int64_t height = std::max(reader.ScreenHeight(), frame.top + frame.height);
    DecodedImage image;
    image.pixels.pixels = AllocatePicturePixels(width, height, 0u); // see-through where nothing is drawn
    image.pixels.width = static_cast<int32_t>(width);
    image.pixels.height = static_cast<int32_t>(height);
    reader.DrawFrame(frame, image.pixels);
    const bool covers = frame.left == 0 && frame.top == 0 && frame.width == width && frame.height == height;
    // Anything outside the frame keeps the zero fill, so a frame that does not cover the picture
    // needs alpha even without a transparent index.
    image.hasAlpha = frame.transparentIndex >= 0 || !covers;
    image.sourceBitsPerPixel = 8;
    return image;
}

} // namespace

DecodedImage DecodeGif(std::span<const uint8_t> bytes) {
    try {
        return ReadGif(bytes);
    } catch (const codec_detail::MalformedData&) {
        throw EInvalidGraphic("GIF image is not valid");
    }
}

} // namespace swivex
