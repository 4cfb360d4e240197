/*
 * Holds an icon as two matching parts: the file's bytes, which saving returns unchanged, and the
 * decoded pixels, which give size and drawing. Loading replaces both together and then notifies.
 */
#include "platform/pictures/icon.h"

#include <new>

#include "platform/codecs/ico_decoder.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_image.h"

namespace swivex {

TIcon::TIcon(const TIcon& other) : TGraphic(other), file_(other.file_), pixels_(other.pixels_) {}

bool TIcon::Empty() const { return pixels_.empty(); }
int32_t TIcon::Width() const { return pixels_.width; }
int32_t TIcon::Height() const { return pixels_.height; }

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const { DrawBlended(canvas, rect, pixels_); }

void TIcon::LoadFromStream(std::span<const uint8_t> bytes) {
    DecodedImage decoded = DecodeIco(bytes);
    std::vector<uint8_t> file;
    try {
        file.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        // Reports the new image's size from the decoded data, since the members still describe the
        // old one.
        throw EOutOfMemory(decoded.pixels.width, decoded.pixels.height);
    }
    // Reached only once decoding and copying have succeeded, which keeps the old icon on failure.
    file_ = std::move(file);
    pixels_ = std::move(decoded.pixels);
    Changed();
}

std::vector<uint8_t> TIcon::SaveToStream() const { return file_; }

std::unique_ptr<TGraphic> TIcon::Clone() const {
    try {
        return std::make_unique<TIcon>(*this);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(Width(), Height());
    }
}

} // namespace swivex
