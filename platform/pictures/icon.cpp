#include "platform/pictures/icon.h"

#include <QImage>
#include <QPainter>

#include "platform/codecs/ico_decoder.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/draw_image.h"

namespace swivex {

TIcon::TIcon(const TIcon& other) : TGraphic(other), file_(other.file_), pixels_(other.pixels_) {}

bool TIcon::Empty() const { return pixels_.empty(); }
int32_t TIcon::Width() const { return pixels_.width; }
int32_t TIcon::Height() const { return pixels_.height; }

void TIcon::Draw(TCanvas& canvas, const TRect& rect) const {
    if (Empty()) {
        return;
    }
    // A top-down view of the bottom-up pixels: Qt wants rows top first.
    const auto* bottomUp = reinterpret_cast<const uchar*>(pixels_.pixels.data());
    const QImage stored(bottomUp, pixels_.width, pixels_.height, qsizetype{pixels_.width} * 4, QImage::Format_ARGB32);
    const QImage image = stored.mirrored(false, true);
    canvas.WithPainter([&](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // Image pixels -> rect on the canvas, then the canvas's own transform (a bottom-up
        // surface flips it): drawn without handing Qt the mirroring.
        const QTransform toRect(double(int64_t{rect.Right} - rect.Left) / image.width(), 0, 0,
                                double(int64_t{rect.Bottom} - rect.Top) / image.height(), rect.Left,
                                rect.Top);
        DrawImageUnmirrored(painter, toRect * painter.transform(), image, image.rect());
    });
}

void TIcon::LoadFromStream(std::span<const uint8_t> bytes) {
    DecodedImage decoded = DecodeIco(bytes);
    std::vector<uint8_t> file(bytes.begin(), bytes.end());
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
