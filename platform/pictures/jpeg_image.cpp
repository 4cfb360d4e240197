/*
 * Keeps a JPEG file's bytes beside the bitmap decoded from them. Size, opacity and drawing are
 * forwarded to the bitmap, saving returns the bytes, and both ways of loading meet in Load.
 */
#include "platform/pictures/jpeg_image.h"

#include <new>

#include "platform/errors.h"
#include "platform/codecs/jpeg_decoder.h"

namespace swivex {

// Starts with an empty bitmap rather than null, because the forwarding methods dereference it
// unchecked.
TJPEGImage::TJPEGImage() : bitmap_(std::make_unique<TBitmap>()) {}

TJPEGImage::TJPEGImage(const TJPEGImage& other)
    : TGraphic(other), file_(other.file_), bitmap_(std::make_unique<TBitmap>(*other.bitmap_)) {}

TJPEGImage::~TJPEGImage() = default;

bool TJPEGImage::Empty() const { return bitmap_->Empty(); }
int32_t TJPEGImage::Width() const { return bitmap_->Width(); }
int32_t TJPEGImage::Height() const { return bitmap_->Height(); }

void TJPEGImage::Draw(TCanvas& canvas, const TRect& rect) const { bitmap_->Draw(canvas, rect); }
bool TJPEGImage::Opaque() const { return bitmap_->Opaque(); }

void TJPEGImage::LoadFromStream(std::span<const uint8_t> bytes) { Load(bytes, nullptr); }

// The span and the pointer refer to the same vector, so Load must finish decoding before it moves
// the vector's contents away.
void TJPEGImage::LoadFromFileBytes(std::vector<uint8_t> bytes) { Load(bytes, &bytes); }

void TJPEGImage::Load(std::span<const uint8_t> bytes, std::vector<uint8_t>* given) {
    DecodedImage decoded = DecodeJpeg(bytes);
    // Saved now because the pixels are moved from below, and the out-of-memory error still needs
    // their size.
    const int32_t width = decoded.pixels.width, height = decoded.pixels.height;
    std::unique_ptr<TBitmap> bitmap;
    std::vector<uint8_t> file;
    try {
        bitmap = TBitmap::FromPixels(std::move(decoded.pixels), pf24bit);
        if (given) {
            file = std::move(*given);
        } else {
            file.assign(bytes.begin(), bytes.end());
        }
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(width, height);
    }
    file_ = std::move(file);
    bitmap_ = std::move(bitmap);
    Changed();
}

std::vector<uint8_t> TJPEGImage::SaveToStream() const { return file_; }

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    try {
        return std::make_unique<TJPEGImage>(*this);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(Width(), Height());
    }
}

} // namespace swivex
