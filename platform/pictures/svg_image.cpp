#include "platform/pictures/svg_image.h"

// librsvg and GLib first: their headers use names that Qt's keywords would take.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <new>

#include <QImage>
#include <QPainter>
#include <QRectF>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/svg_scan_p.h"
#include "platform/pictures/svg_size.h"

namespace swivex {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("SVG image is not valid"); }

struct HandleRelease {
    void operator()(RsvgHandle* handle) const { g_object_unref(handle); }
};
using HandlePtr = std::unique_ptr<RsvgHandle, HandleRelease>;

struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceRelease>;

struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextRelease>;

// The parsed drawing, from memory and without a base file: librsvg then loads nothing
// that the document names (files, devices, URLs, entities, inclusions, style sheets); only
// data: URIs, which CheckSvgDocument has looked at.
HandlePtr Parse(std::span<const uint8_t> bytes) {
    GError* error = nullptr;
    HandlePtr handle(rsvg_handle_new_from_data(bytes.data(), gsize(bytes.size()), &error));
    if (error) {
        g_error_free(error);
    }
    if (!handle) {
        Invalid();
    }
    rsvg_handle_set_dpi(handle.get(), 96);
    return handle;
}

// The size the drawing gives itself (96 per inch), else the extent of what it draws from
// its origin; nullopt when neither is usable.
std::optional<SvgSize> OwnSize(RsvgHandle* handle) {
    gdouble width = 0, height = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) {
        if (std::isfinite(width) && std::isfinite(height) && width > 0 && height > 0) {
            return SvgSize{int64_t(std::fmax(1, std::nearbyint(std::fmin(width, 1e12)))),
                           int64_t(std::fmax(1, std::nearbyint(std::fmin(height, 1e12))))};
        }
        return std::nullopt;
    }
    const RsvgRectangle viewport{0, 0, 1, 1};
    RsvgRectangle ink{}, logical{};
    if (!rsvg_handle_get_geometry_for_layer(handle, nullptr, &viewport, &ink, &logical, nullptr)) {
        return std::nullopt;
    }
    const double right = logical.x + logical.width, bottom = logical.y + logical.height;
    if (!std::isfinite(right) || !std::isfinite(bottom) || right < 1 || bottom < 1) {
        return std::nullopt;
    }
    return SvgSize{int64_t(std::ceil(std::fmin(right, 1e12))), int64_t(std::ceil(std::fmin(bottom, 1e12)))};
}

} // namespace

// The file and its parsed drawing; never changed once made, so copies share it.
struct TSvgImage::Document {
    std::vector<uint8_t> file;
    HandlePtr handle;
    int32_t width = 0;
    int32_t height = 0;
};

TSvgImage::TSvgImage() = default;
TSvgImage::TSvgImage(const TSvgImage& other) : TGraphic(other), document_(other.document_) {}
TSvgImage::~TSvgImage() = default;

int32_t TSvgImage::Width() const { return document_ ? document_->width : 0; }
int32_t TSvgImage::Height() const { return document_ ? document_->height : 0; }

PixelBuffer32 TSvgImage::AlphaPixels() const {
    if (!document_) {
        return {};
    }
    PixelBuffer32 px;
    px.pixels = AllocatePicturePixels(Width(), Height()); // checked against the limits first
    px.width = Width();
    px.height = Height();
    QImage image(px.width, px.height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        throw EOutOfMemory(px.width, px.height);
    }
    image.fill(Qt::transparent);
    {
        TCanvas canvas(image);
        Draw(canvas, {0, 0, px.width, px.height});
    }
    // Premultiplied and top row first there; straight and bottom row first here.
    for (int32_t y = 0; y < px.height; ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(px.height - 1 - y));
        for (int32_t x = 0; x < px.width; ++x) {
            px.at(x, y) = qUnpremultiply(row[x]);
        }
    }
    return px;
}

void TSvgImage::Draw(TCanvas& canvas, const TRect& rect) const {
    if (!document_ || rect.Width() == 0 || rect.Height() == 0) {
        return;
    }
    bool drawn = true;
    canvas.WithPainter([&](QPainter& painter) {
        // Drawn in device pixels, only over the part of rect that can show.
        const QTransform toDevice = painter.transform();
        const QRectF target = toDevice.mapRect(QRectF(QPointF(rect.Left, rect.Top), QPointF(rect.Right, rect.Bottom)).normalized());
        QRectF shown = target.intersected(QRectF(0, 0, painter.device()->width(), painter.device()->height()));
        if (painter.hasClipping()) {
            shown = shown.intersected(toDevice.mapRect(painter.clipBoundingRect()));
        }
        const QRect pixels = shown.toAlignedRect().intersected(QRect(0, 0, painter.device()->width(), painter.device()->height()));
        if (pixels.isEmpty()) {
            return;
        }
        const SurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels.width(), pixels.height()));
        const ContextPtr cr(cairo_create(surface.get()));
        if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
            drawn = false;
            return;
        }
        // Document -> rect (stretched) -> device -> surface, with positive scales only:
        // librsvg refuses masks and filters under a mirroring transform, so an axis where
        // rect runs backwards is drawn forwards and the pixels are turned over afterwards.
        const bool flipX = (rect.Right < rect.Left) != (toDevice.m11() < 0);
        const bool flipY = (rect.Bottom < rect.Top) != (toDevice.m22() < 0);
        const double originX = flipX ? pixels.left() + pixels.width() - target.right() : target.left() - pixels.left();
        const double originY = flipY ? pixels.top() + pixels.height() - target.bottom() : target.top() - pixels.top();
        cairo_translate(cr.get(), originX, originY);
        cairo_scale(cr.get(), target.width() / document_->width, target.height() / document_->height);
        const RsvgRectangle viewport{0, 0, double(document_->width), double(document_->height)};
        GError* error = nullptr;
        rsvg_handle_render_document(document_->handle.get(), cr.get(), &viewport, &error);
        if (error) {
            g_error_free(error); // what was drawn before the failure stays, as in a browser
        }
        cairo_surface_flush(surface.get());
        // cairo's ARGB32 is Qt's premultiplied ARGB32: the same 32-bit words.
        const QImage rendered(cairo_image_surface_get_data(surface.get()), pixels.width(), pixels.height(),
                              cairo_image_surface_get_stride(surface.get()), QImage::Format_ARGB32_Premultiplied);
        const QImage image = flipX || flipY ? rendered.mirrored(flipX, flipY) : rendered;
        if (image.isNull()) {
            drawn = false;
            return;
        }
        painter.save();
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(pixels.topLeft(), image);
        painter.restore();
    });
    if (!drawn) {
        throw EOutOfMemory(Width(), Height());
    }
}

void TSvgImage::LoadFromStream(std::span<const uint8_t> bytes) {
    // librsvg would inflate a gzip-compressed file (an .svgz) without a bound on its size.
    const bool compressed = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    if (compressed) {
        Invalid();
    }
    CheckSvgDocument(bytes);
    std::optional<SvgSize> size = ReadSvgSize(bytes);
    if (size) {
        CheckPictureSize(size->width, size->height); // before librsvg builds anything
    }
    HandlePtr handle = Parse(bytes);
    if (!size) {
        size = OwnSize(handle.get());
        if (!size) {
            Invalid();
        }
        CheckPictureSize(size->width, size->height);
    }
    std::shared_ptr<Document> document;
    try {
        document = std::make_shared<Document>();
        document->file.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(size->width, size->height);
    }
    document->handle = std::move(handle);
    document->width = static_cast<int32_t>(size->width);
    document->height = static_cast<int32_t>(size->height);
    document_ = std::move(document);
    Changed();
}

std::vector<uint8_t> TSvgImage::SaveToStream() const { return document_ ? document_->file : std::vector<uint8_t>{}; }

std::unique_ptr<TGraphic> TSvgImage::Clone() const {
    try {
        return std::make_unique<TSvgImage>(*this);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(Width(), Height());
    }
}

} // namespace swivex
