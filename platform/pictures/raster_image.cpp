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

template <class T>
std::unique_ptr<TGraphic> CopyOf(const T& image) {
    try {
        return std::make_unique<T>(image);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(image.Width(), image.Height());
    }
}

} // namespace

TRasterImage::TRasterImage(Decoder decode) : decode_(decode), bitmap_(std::make_unique<TBitmap>()) {}

TRasterImage::TRasterImage(const TRasterImage& other)
    : TGraphic(other), decode_(other.decode_), file_(other.file_), bitmap_(std::make_unique<TBitmap>(*other.bitmap_)),
      hasAlpha_(other.hasAlpha_) {}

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

void TRasterImage::LoadFromFileBytes(std::vector<uint8_t> bytes) { Load(bytes, &bytes); }

void TRasterImage::Load(std::span<const uint8_t> bytes, std::vector<uint8_t>* given) {
    DecodedImage decoded = decode_(bytes);
    const int32_t width = decoded.pixels.width, height = decoded.pixels.height;
    std::unique_ptr<TBitmap> bitmap;
    std::vector<uint8_t> file;
    try {
        bitmap = TBitmap::FromPixels(std::move(decoded.pixels), decoded.hasAlpha ? pf32bit : pf24bit);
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
    hasAlpha_ = decoded.hasAlpha;
    Changed();
}

std::vector<uint8_t> TRasterImage::SaveToStream() const { return file_; }

TPngImage::TPngImage() : TRasterImage(DecodePng) {}
std::unique_ptr<TGraphic> TPngImage::Clone() const { return CopyOf(*this); }

TGifImage::TGifImage() : TRasterImage(DecodeGif) {}
std::unique_ptr<TGraphic> TGifImage::Clone() const { return CopyOf(*this); }

TWebpImage::TWebpImage() : TRasterImage(DecodeWebp) {}
std::unique_ptr<TGraphic> TWebpImage::Clone() const { return CopyOf(*this); }

TTiffImage::TTiffImage() : TRasterImage(DecodeTiff) {}
std::unique_ptr<TGraphic> TTiffImage::Clone() const { return CopyOf(*this); }

THeicImage::THeicImage() : TRasterImage(DecodeHeic) {}
std::unique_ptr<TGraphic> THeicImage::Clone() const { return CopyOf(*this); }

TAvifImage::TAvifImage() : TRasterImage(DecodeAvif) {}
std::unique_ptr<TGraphic> TAvifImage::Clone() const { return CopyOf(*this); }

TJxlImage::TJxlImage() : TRasterImage(DecodeJxl) {}
std::unique_ptr<TGraphic> TJxlImage::Clone() const { return CopyOf(*this); }

} // namespace swivex
