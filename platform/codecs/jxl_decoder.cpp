// JPEG XL decoding through libjxl, event by event: the basic information first (the size is
// checked before any pixel exists), then the colour encoding, then the frames, whose pixels
// libjxl hands to a callback row piece by row piece; the callback writes them straight into
// the bottom-up buffer as 0xAARRGGBB, so there is no second copy of the picture. The still
// picture is the first frame; an animation's frames follow one by one (JxlFrames).
#include "platform/codecs/jxl_decoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>

#include "platform/codecs/animation.h"
#include "platform/codecs/byte_reader_p.h"
#include "platform/codecs/colour_profile.h"
#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

namespace {

struct NotValid {}; // inside this file; the caller sees EInvalidGraphic

void Require(bool ok) {
    if (!ok) {
        throw NotValid{};
    }
}

// Two threads: the machines this runs on are small, and the host has its own work.
constexpr std::size_t kDecoderThreads = 2;

// 8-bit RGBA, whatever the file holds: libjxl turns grey into RGB and adds opaque alpha.
constexpr JxlPixelFormat kRgba8{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};

JxlColorEncoding Srgb(bool grey) {
    JxlColorEncoding c{};
    c.color_space = grey ? JXL_COLOR_SPACE_GRAY : JXL_COLOR_SPACE_RGB;
    c.white_point = JXL_WHITE_POINT_D65;
    c.primaries = JXL_PRIMARIES_SRGB;
    c.transfer_function = JXL_TRANSFER_FUNCTION_SRGB;
    c.rendering_intent = JXL_RENDERING_INTENT_PERCEPTUAL;
    return c;
}

bool IsSrgb(const JxlColorEncoding& c) {
    return (c.color_space == JXL_COLOR_SPACE_GRAY || (c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB)) &&
           c.white_point == JXL_WHITE_POINT_D65 && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// Reads a file's frames one at a time into pictures of its upright size.
class JxlReader {
public:
    explicit JxlReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    ~JxlReader() {
        if (decoder_) {
            JxlDecoderDestroy(decoder_);
        }
        if (runner_) {
            JxlThreadParallelRunnerDestroy(runner_);
        }
    }
    JxlReader(const JxlReader&) = delete;
    JxlReader& operator=(const JxlReader&) = delete;

    // Up to the colour encoding: the size (checked), alpha and the way into sRGB.
    void ReadHeader() {
        Require(JxlSignatureCheck(bytes_.data(), bytes_.size()) >= JXL_SIG_CODESTREAM);
        decoder_ = JxlDecoderCreate(nullptr);
        Require(decoder_ != nullptr);
        runner_ = JxlThreadParallelRunnerCreate(nullptr, kDecoderThreads);
        if (runner_) { // without threads it decodes on this one
            Require(JxlDecoderSetParallelRunner(decoder_, JxlThreadParallelRunner, runner_) == JXL_DEC_SUCCESS);
        }
        Require(JxlDecoderSubscribeEvents(decoder_, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE) ==
                JXL_DEC_SUCCESS);
        Require(JxlDecoderSetKeepOrientation(decoder_, JXL_FALSE) == JXL_DEC_SUCCESS);
        Require(JxlDecoderSetUnpremultiplyAlpha(decoder_, JXL_TRUE) == JXL_DEC_SUCCESS);
        Require(JxlDecoderSetInput(decoder_, bytes_.data(), bytes_.size()) == JXL_DEC_SUCCESS);
        JxlDecoderCloseInput(decoder_); // all there is: asking for more means the file is cut short
        Require(Next() == JXL_DEC_BASIC_INFO);
        Require(JxlDecoderGetBasicInfo(decoder_, &info_) == JXL_DEC_SUCCESS);
        // The size libjxl gives is before orientation; 5 to 8 swap the sides.
        const bool swaps = info_.orientation >= JXL_ORIENT_TRANSPOSE;
        width_ = swaps ? info_.ysize : info_.xsize;
        height_ = swaps ? info_.xsize : info_.ysize;
        Require(width_ > 0 && height_ > 0);
        CheckPictureSize(width_, height_);
        Require(Next() == JXL_DEC_COLOR_ENCODING);
        ReadColour();
    }

    // The next frame, composed at the picture's size (out's pixels kept when it has that
    // size already); false when there is none.
    bool ReadFrame(PixelBuffer32& out) {
        if (out.width != static_cast<int32_t>(width_) || out.height != static_cast<int32_t>(height_) ||
            out.pixels.size() != std::size_t{width_} * height_) {
            out.width = static_cast<int32_t>(width_);
            out.height = static_cast<int32_t>(height_);
            out.pixels = AllocatePicturePixels(width_, height_);
        }
        target_ = &out;
        for (;;) {
            switch (Next()) {
            case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
                Require(JxlDecoderSetImageOutCallback(decoder_, &kRgba8, &JxlReader::OnPixels, this) == JXL_DEC_SUCCESS);
                break;
            case JXL_DEC_FULL_IMAGE:
                colour_.ConvertPicture(out);
                return true;
            case JXL_DEC_SUCCESS: return false;
            default: throw NotValid{}; // an error, or input that ends too soon
            }
        }
    }

    bool HasAlpha() const { return info_.alpha_bits > 0; }
    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    int BitsPerPixel() const {
        return static_cast<int>(info_.bits_per_sample * info_.num_color_channels + info_.alpha_bits);
    }

private:
    JxlDecoderStatus Next() { return JxlDecoderProcessInput(decoder_); }

    // XYB-coded files are rendered in sRGB by libjxl; files in their own colour space come
    // with their profile, which Little CMS applies.
    void ReadColour() {
        const bool grey = info_.num_color_channels == 1;
        if (!info_.uses_original_profile) {
            const JxlColorEncoding srgb = Srgb(grey);
            Require(JxlDecoderSetPreferredColorProfile(decoder_, &srgb) == JXL_DEC_SUCCESS);
        }
        JxlColorEncoding encoding{};
        if (JxlDecoderGetColorAsEncodedProfile(decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
                JXL_DEC_SUCCESS &&
            IsSrgb(encoding)) {
            return;
        }
        std::size_t size = 0;
        if (JxlDecoderGetICCProfileSize(decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) != JXL_DEC_SUCCESS ||
            size == 0) {
            return;
        }
        std::vector<uint8_t> icc(size);
        if (JxlDecoderGetColorAsICCProfile(decoder_, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, icc.data(), size) !=
            JXL_DEC_SUCCESS) {
            return;
        }
        colour_ = SrgbConversion::FromIcc(icc, grey ? ProfilePixels::Grey : ProfilePixels::Rgb);
    }

    // Pixels from (x, y), counted from the top-left corner, along one row; several threads
    // call this at once, each for pixels of its own.
    static void OnPixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
        auto* self = static_cast<JxlReader*>(opaque);
        PixelBuffer32& out = *self->target_;
        if (y >= static_cast<std::size_t>(out.height) || x >= static_cast<std::size_t>(out.width) ||
            count > static_cast<std::size_t>(out.width) - x) {
            return; // libjxl keeps to the size it announced; this only guards the buffer
        }
        const auto* in = static_cast<const uint8_t*>(pixels);
        uint32_t* row = &out.at(static_cast<int32_t>(x), out.height - 1 - static_cast<int32_t>(y));
        for (std::size_t i = 0; i < count; ++i, in += 4) {
            row[i] = uint32_t{in[3]} << 24 | uint32_t{in[0]} << 16 | uint32_t{in[1]} << 8 | in[2];
        }
    }

    std::span<const uint8_t> bytes_;
    JxlDecoder* decoder_ = nullptr;
    void* runner_ = nullptr;
    JxlBasicInfo info_{};
    uint32_t width_ = 0, height_ = 0;
    SrgbConversion colour_;
    PixelBuffer32* target_ = nullptr;
};

// A JPEG XL animation: libjxl composes (coalesces) the frames; opening reads only their
// headers, each frame's pixels are decoded when it is composed.
class JxlFrames final : public FrameDecoder {
public:
    explicit JxlFrames(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool Open() {
        reader_ = std::make_unique<JxlReader>(bytes_);
        reader_->ReadHeader(); // checks the size
        const int64_t width = reader_->Width(), height = reader_->Height();
        JxlDecoder* scan = JxlDecoderCreate(nullptr);
        Require(scan != nullptr);
        std::vector<int64_t> delays;
        JxlBasicInfo info{};
        try {
            Require(JxlDecoderSubscribeEvents(scan, JXL_DEC_BASIC_INFO | JXL_DEC_FRAME) == JXL_DEC_SUCCESS);
            Require(JxlDecoderSetInput(scan, bytes_.data(), bytes_.size()) == JXL_DEC_SUCCESS);
            JxlDecoderCloseInput(scan);
            for (bool more = true; more;) {
                switch (JxlDecoderProcessInput(scan)) {
                case JXL_DEC_BASIC_INFO:
                    Require(JxlDecoderGetBasicInfo(scan, &info) == JXL_DEC_SUCCESS);
                    more = info.have_animation && info.animation.tps_numerator > 0;
                    break;
                case JXL_DEC_FRAME: {
                    JxlFrameHeader header{};
                    Require(JxlDecoderGetFrameHeader(scan, &header) == JXL_DEC_SUCCESS);
                    delays.push_back(static_cast<int64_t>(
                        static_cast<double>(header.duration) * 1000.0 * info.animation.tps_denominator /
                        info.animation.tps_numerator));
                    break;
                }
                default: more = false; // the end, or a frame that is broken: those before it play
                }
            }
        } catch (...) {
            JxlDecoderDestroy(scan);
            throw;
        }
        JxlDecoderDestroy(scan);
        if (delays.size() < 2) {
            return false;
        }
        SetFrames(static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int>(info.animation.num_loops),
                  delays, info.alpha_bits > 0);
        return true;
    }

private:
    void Restart() override {
        reader_.reset();
        reader_ = std::make_unique<JxlReader>(bytes_);
        try {
            reader_->ReadHeader();
        } catch (const NotValid&) {
            throw codec_detail::MalformedData{};
        }
    }

    void ComposeNext(PixelBuffer32& canvas) override {
        try {
            Require(reader_->ReadFrame(canvas));
        } catch (const NotValid&) {
            throw codec_detail::MalformedData{};
        }
    }

    std::span<const uint8_t> bytes_;
    std::unique_ptr<JxlReader> reader_;
};

} // namespace

std::unique_ptr<FrameDecoder> OpenJxlFrames(std::span<const uint8_t> bytes) {
    try {
        auto frames = std::make_unique<JxlFrames>(bytes);
        if (!frames->Open()) {
            return nullptr;
        }
        return frames;
    } catch (const NotValid&) {
        return nullptr;
    }
}

DecodedImage DecodeJxl(std::span<const uint8_t> bytes) {
    try {
        JxlReader reader(bytes);
        reader.ReadHeader();
        DecodedImage image;
        Require(reader.ReadFrame(image.pixels));
        image.hasAlpha = reader.HasAlpha();
        image.sourceBitsPerPixel = reader.BitsPerPixel();
        return image;
    } catch (const NotValid&) {
        throw EInvalidGraphic("JPEG XL image is not valid");
    }
}

} // namespace swivex
