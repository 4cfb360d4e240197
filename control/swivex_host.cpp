#include "control/swivex_host.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "control/image_picture.h"
#include "core/fine_turn.h"
#include "core/rotation_stretch.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/smooth_picture.h"
#include "platform/pictures/file_types.h"
#include "platform/pictures/picture.h"

namespace swivex {

QStringList PictureFileSuffixes() {
    QStringList suffixes;
    for (const std::string& extension : PictureFileExtensions(GraphicFileFormats())) {
        suffixes << QString::fromStdString(extension);
    }
    return suffixes;
}

SwivexHost::SwivexHost(RepaintRequest repaint) : TWinControl(nullptr), repaint_(std::move(repaint)) {
    swivex_ = new TSwivex(this); // owned: the host's destructor destroys it
    swivex_->SetParent(this);
}

SwivexHost::~SwivexHost() = default;

void SwivexHost::SetClientSize(int32_t width, int32_t height) {
    SetBounds(0, 0, width, height);
    swivex_->SetBounds(0, 0, width, height);
}

void SwivexHost::PaintOn(QImage& image, const TRect& area) {
    const TRect clip = area.Intersected(ClientRect());
    if (clip.Empty() || image.format() != QImage::Format_ARGB32_Premultiplied) {
        return;
    }
    TCanvas canvas(image);
    const TRect device = canvas.ToDevice(clip).Intersected({0, 0, image.width(), image.height()});
    for (int32_t y = device.Top; y < device.Bottom; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        std::fill(row + device.Left, row + device.Right, 0u);
    }
    PaintControls(canvas, clip);
}

namespace {

QImage NewImage(const RotatedSize& size, QImage::Format format) {
    QImage image(size.width, size.height, format);
    if (image.isNull()) {
        throw EOutOfMemory(size.width, size.height);
    }
    image.fill(0u);
    return image;
}

// The nearest turn at full size in straight ARGB32, so a picture's own alpha comes out as it
// went in: the pixels that sample the picture, see-through where it is (its alpha, or its
// key), 0 in the corners. part: the crop, or empty for the whole turn.
QImage NearestTurnedImage(const TBitmap& source, long double angle, const RotatedSize& size, const TRect& part) {
    QImage image = NewImage(size, QImage::Format_ARGB32);
    const SmoothPicture see = SmoothPictureOf(source);
    const StretchedTurn turned(source.Pixels(), angle, 0,
                               {size.width, size.height, {0, 0, size.width, size.height}, part});
    for (int32_t y = 0; y < size.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        const auto [first, second] = turned.PictureColumns(y);
        if (first >= second) {
            continue;
        }
        turned.WriteRun(y, first, second, row + first);
        if (see.alpha == PictureAlpha::Straight) {
            continue; // already as the picture holds it, the colour under alpha 0 too
        }
        for (int32_t x = first; x < second; ++x) {
            row[x] = AlphaOf(row[x], see.alpha, see.key) == 0 ? 0 : row[x] | 0xFF000000u;
        }
    }
    return image;
}

// The smooth turn at full size: the fine turn of the picture as it is seen (a keyed picture's
// key colour see-through), straight ARGB32; only the crop when there is one.
QImage FineTurnedImage(const TBitmap& source, long double angle, const RotatedSize& size, const TRect& crop) {
    const SmoothPicture see = SmoothPictureOf(source);
    FineTurnOptions options;
    options.hasAlpha = see.alpha != PictureAlpha::Opaque;
    if (!crop.Empty()) {
        options.area = crop;
        options.rim = false; // the crop lies inside the picture
    }
    PixelBuffer32 keyed;
    if (see.alpha == PictureAlpha::ColourKey) {
        keyed = source.Pixels();
        for (uint32_t& p : keyed.pixels) {
            p = AlphaOf(p, see.alpha, see.key) == 0 ? 0 : p | 0xFF000000u;
        }
    }
    const PixelBuffer32 turned = FineTurn(keyed.empty() ? source.Pixels() : keyed, angle, options);
    QImage image = NewImage(size, QImage::Format_ARGB32);
    for (int32_t y = 0; y < std::min(size.height, turned.height); ++y) {
        std::copy_n(&turned.pixels[static_cast<std::size_t>(turned.height - 1 - y) * turned.width],
                    std::min(size.width, turned.width), reinterpret_cast<uint32_t*>(image.scanLine(y)));
    }
    return image;
}

} // namespace

QImage SwivexHost::TurnedImage() const {
    const TRect shown = swivex_->ShownPart();
    const RotatedSize size{shown.Width(), shown.Height()};
    const TBitmap* source = swivex_->SourceBitmap();
    if (shown.Empty() || !source) {
        return QImage();
    }
    if (!swivex_->Smooth()) {
        return NearestTurnedImage(*source, swivex_->Angle(), size, swivex_->CropCorners() ? shown : TRect{});
    }
    try {
        return FineTurnedImage(*source, swivex_->Angle(), size, swivex_->CropCorners() ? shown : TRect{});
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(size.width, size.height);
    }
}

SwivexHost::Change SwivexHost::SetAngle(long double degrees) {
    const long double before = swivex_->Angle();
    Change change;
    change.error = FailureOf([&] { swivex_->SetAngle(degrees); });
    change.changed = swivex_->Angle() != before;
    return change;
}

SwivexHost::Change SwivexHost::SetTransparent(bool on) {
    Change change;
    if (on == swivex_->Transparent()) {
        return change;
    }
    change.error = FailureOf([&] { swivex_->SetTransparent(on); });
    change.changed = swivex_->Transparent() == on;
    return change;
}

SwivexHost::Change SwivexHost::SetBackgroundColor(const QColor& color) {
    Change change;
    const TColor value = ColorOfQColor(color);
    if (!color.isValid() || (!swivex_->ParentColor() && value == swivex_->Color())) {
        return change;
    }
    swivex_->SetColor(value);
    change.changed = true;
    change.error = FailureOf([&] { RelayCopiedPicture(); });
    return change;
}

SwivexHost::Change SwivexHost::FollowPalette() {
    Change change;
    if (swivex_->Color() >= 0) {
        return change; // a colour of the program's own
    }
    change.error = FailureOf([&] { change.changed = RelayCopiedPicture(); });
    return change;
}

bool SwivexHost::RelayCopiedPicture() {
    // The control lays a copied picture on its colour only when the picture changes.
    const TGraphic* g = swivex_->Picture().Graphic();
    if (!g || dynamic_cast<const TBitmap*>(g)) {
        return false;
    }
    const std::unique_ptr<TGraphic> same = g->Clone();
    swivex_->Picture().SetGraphic(same.get());
    return true;
}

void SwivexHost::InvalidateRect(const TRect& clientRect) {
    if (repaint_) {
        repaint_(clientRect);
    }
}

} // namespace swivex
