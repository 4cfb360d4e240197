/*
 * Decodes a file into a bitmap and, for kinds with a frame opener, keeps a second decoder over the
 * stored bytes to compose other frames on demand. The concrete classes supply the decoding
 * functions; the base does the loading, copying, drawing and frame switching. Load builds its
 * results in locals and commits them at the end, while ShowFrame overwrites the pixels of bitmap_
 * in place. frames_ reads from the buffer of file_, so the two must be replaced together.
 */
#include "platform/pictures/raster_image.h"

#include <new>

#include "platform/codecs/gif_decoder.h"
#include "platform/codecs/png_decoder.h"
#include "platform/codecs/heif_decoder.h"
#include "platform/codecs/jxl_decoder.h"
#include "platform/codecs/tiff_decoder.h"
#include "platform/codecs/webp_decoder.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_image.h"

namespace swivex {

namespace {

// T is the concrete class, so its own copy constructor runs and the copy keeps its kind.
template <class T>
std::unique_ptr<TGraphic> CopyOf(const T& image) {
    try {
        return std::make_unique<T>(image);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(image.Width(), image.Height());
    }
}

} // namespace

// bitmap_ exists from construction, so the size accessors can dereference it before any load. A
// null openFrames makes every file of the kind a still.
TRasterImage::TRasterImage(Decoder decode, FrameOpener openFrames)
    : decode_(decode), openFrames_(openFrames), bitmap_(std::make_unique<TBitmap>()) {}

// The bitmap is copied, not shared: ShowFrame on one picture must not paint over the other's
// pixels.
TRasterImage::TRasterImage(const TRasterImage& other)
    : TGraphic(other), decode_(other.decode_), openFrames_(other.openFrames_), file_(other.file_),
      bitmap_(std::make_unique<TBitmap>(*other.bitmap_)), frame_(other.frame_), hasAlpha_(other.hasAlpha_) {
    if (other.frames_) {
        // A decoder of its own over its own file; it decodes the next frame from the first.
        frames_ = openFrames_(file_);
    }
    // Without frames FrameCount() is 1, so the index has to be 0, even if reopening gave nothing
    // and the copied pixels came from a later frame.
    if (!frames_) {
        frame_ = 0;
    }
}

// Members go in reverse order of declaration, so frames_ is destroyed before the file_ it reads.
TRasterImage::~TRasterImage() = default;

bool TRasterImage::Empty() const { return bitmap_->Empty(); }
int32_t TRasterImage::Width() const { return bitmap_->Width(); }
int32_t TRasterImage::Height() const { return bitmap_->Height(); }

bool TRasterImage::Transparent() const { return hasAlpha_ || TGraphic::Transparent(); }

void TRasterImage::SetTransparent(bool value) {
    if (!hasAlpha_) {
        TGraphic::SetTransparent(value);
    }
}

PixelBuffer32 TRasterImage::AlphaPixels() const { return hasAlpha_ ? bitmap_->Pixels() : PixelBuffer32{}; }

bool TRasterImage::Opaque() const { return !hasAlpha_ && bitmap_->Opaque(); }

void TRasterImage::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty()) {
        return;
    }
    if (!hasAlpha_) {
        bitmap_->Draw(canvas, rect);
        return;
    }
    DrawBlended(canvas, rect, bitmap_->Pixels());
}

void TRasterImage::LoadFromStream(std::span<const uint8_t> bytes) { Load(bytes, nullptr); }

// The span and the pointer name the same vector. Load decodes through the span before it moves the
// vector away.
void TRasterImage::LoadFromFileBytes(std::vector<uint8_t> bytes) { Load(bytes, &bytes); }

void TRasterImage::Load(std::span<const uint8_t> bytes, std::vector<uint8_t>* given) {
    DecodedImage decoded = decode_(bytes);
    // Taken now because the pixels are moved into the bitmap below, while the error path still
    // needs the size.
    const int32_t width = decoded.pixels.width, height = decoded.pixels.height;
    std::unique_ptr<TBitmap> bitmap;
    std::vector<uint8_t> file;
    std::unique_ptr<FrameDecoder> frames;
    try {
        if (given) {
            file = std::move(*given);
        } else {
            file.assign(bytes.begin(), bytes.end());
        }
        // Over the bytes the picture keeps: moving the vector keeps them where they are.
        frames = openFrames_ ? openFrames_(file) : nullptr;
        if (frames && (frames->Width() != width || frames->Height() != height)) {
            frames.reset(); // not the picture the still decoder read: shown as a still
        }
        // A first frame without alpha still gets 32 bits when a later one may be see-through,
        // because ShowFrame composes every frame into this same bitmap.
        const bool alpha = decoded.hasAlpha || (frames && frames->SeeThrough());
        bitmap = TBitmap::FromPixels(std::move(decoded.pixels), alpha ? pf32bit : pf24bit);
    } catch (const std::bad_alloc&) {
        if (given && !file.empty()) {
            *given = std::move(file); // the caller's bytes, as they were
        }
        throw EOutOfMemory(width, height);
    }
    // The steps that can run out of memory are over; the members are now replaced by moves.
    file_ = std::move(file);
    bitmap_ = std::move(bitmap);
    // Must come before frames is moved from on the next line: it would be null there and its
    // SeeThrough() lost.
    hasAlpha_ = decoded.hasAlpha || (frames && frames->SeeThrough());
    frames_ = std::move(frames);
    frame_ = 0;
    Changed();
}

int TRasterImage::FrameDelayMs(int index) const {
    return frames_ && index >= 0 && index < frames_->FrameCount() ? frames_->DelayMs(index) : 0;
}

// Does not call Changed(), so repainting is up to the caller. For a still, ShowFrame(0) is true
// and ShowFrame(1) is false.
bool TRasterImage::ShowFrame(int index) {
    if (!frames_ || index < 0 || index >= frames_->FrameCount()) {
        return index == frame_;
    }
    if (index == frame_) {
        return true;
    }
    // The frame fits the bitmap because Load dropped any decoder of another size. On failure
    // frame_ moves to the last index: if frame 2 of 5 fails, CurrentFrame() becomes 4.
    const bool shown = frames_->Compose(index, bitmap_->Pixels());
    frame_ = shown ? index : frames_->FrameCount() - 1;
    return shown;
}

// Does not depend on the frame shown; empty before the first load.
std::vector<uint8_t> TRasterImage::SaveToStream() const { return file_; }

// No frame opener is passed, so a PNG has a FrameCount() of 1.
TPngImage::TPngImage() : TRasterImage(DecodePng) {}
std::unique_ptr<TGraphic> TPngImage::Clone() const { return CopyOf(*this); }

TGifImage::TGifImage() : TRasterImage(DecodeGif, OpenGifFrames) {}
std::unique_ptr<TGraphic> TGifImage::Clone() const { return CopyOf(*this); }

TWebpImage::TWebpImage() : TRasterImage(DecodeWebp, OpenWebpFrames) {}
std::unique_ptr<TGraphic> TWebpImage::Clone() const { return CopyOf(*this); }

TTiffImage::TTiffImage() : TRasterImage(DecodeTiff) {}
std::unique_ptr<TGraphic> TTiffImage::Clone() const { return CopyOf(*this); }

THeicImage::THeicImage() : TRasterImage(DecodeHeic) {}
std::unique_ptr<TGraphic> THeicImage::Clone() const { return CopyOf(*this); }

TAvifImage::TAvifImage() : TRasterImage(DecodeAvif) {}
std::unique_ptr<TGraphic> TAvifImage::Clone() const { return CopyOf(*this); }

TJxlImage::TJxlImage() : TRasterImage(DecodeJxl, OpenJxlFrames) {}
std::unique_ptr<TGraphic> TJxlImage::Clone() const { return CopyOf(*this); }

} // namespace swivex
