#pragma once
// The device context a metafile plays on: the state stack, the selected objects, the chain
// world transform -> mapping mode -> window/viewport -> target rectangle, path brackets,
// clipping, and the drawing operations onto a QPainter. Without a painter the same calls
// only keep the state, so a load can check every record without drawing.
//
// Spaces. Logical coordinates (what records carry) go through the world transform and the
// page transform to "target" coordinates: the painter's coordinates at the start of the
// play, where the target rectangle lies. Paths and clip areas are held in target
// coordinates, as GDI holds them in device units.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include "platform/graphics/region.h"
#include "platform/metafile/gdi_objects.h"

namespace swivex::metafile {

// WMF: the window is mapped straight onto the target rectangle. EMF: the mapping mode maps
// logical units to the reference device, which deviceToTarget maps onto the target.
enum class PageMode { WindowToTarget, MappingMode };

enum class ArcKind { Arc, ArcTo, Chord, Pie };
enum class ClipMode : uint32_t { And = 1, Or = 2, Xor = 3, Diff = 4, Copy = 5 };

struct DcState {
    LogPen pen;
    LogBrush brush;
    LogFont font;
    ColorRef textColor = 0x000000;
    ColorRef bkColor = 0xFFFFFF;
    uint32_t bkMode = OPAQUE;
    uint32_t textAlign = 0;
    uint32_t polyFillMode = ALTERNATE;
    uint32_t rop2 = R2_COPYPEN;
    uint32_t mapMode = MM_TEXT;
    uint32_t arcDirection = AD_COUNTERCLOCKWISE;
    int32_t charExtra = 0;
    QPointF windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
    QTransform world;
    QPointF position; // logical
    std::optional<QPainterPath> clip; // target coordinates; none: no clip
    std::vector<uint32_t> palette;
};

struct DeviceSetup {
    QPainter* painter = nullptr;        // null: keep the state only
    QTransform deviceToTarget;          // EMF reference device -> target
    PageMode pageMode = PageMode::MappingMode;
    QRectF target;                      // WMF: where the window goes
    QPointF pixelsPerMm{96 / 25.4, 96 / 25.4}; // reference device resolution (fixed modes)
    QRectF initialWindow{0, 0, 1, 1};   // WMF: the picture's logical rectangle
};

class PlayDevice {
public:
    explicit PlayDevice(const DeviceSetup& setup);
    ~PlayDevice();
    PlayDevice(const PlayDevice&) = delete;
    PlayDevice& operator=(const PlayDevice&) = delete;

    DcState& State() { return state_; }
    bool Drawing() const { return painter_ != nullptr; }

    // Objects and state.
    void Select(const ObjectRef& object);
    void SelectStock(uint32_t index); // EMF stock objects, 0x80000000 already removed
    void SaveDC();
    void RestoreDC(int32_t saved);
    void SetWindowOrg(QPointF p) { state_.windowOrg = p; }
    void SetWindowExt(QPointF e);
    void SetViewportOrg(QPointF p) { state_.viewportOrg = p; }
    void SetViewportExt(QPointF e);
    void ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom);
    void ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom);
    void SetMapMode(uint32_t mode);
    void SetWorldTransform(const QTransform& t);
    void ModifyWorldTransform(const QTransform& t, uint32_t mode);

    // Logical -> target.
    QTransform LogicalToTarget() const;

    // Lines and shapes in logical coordinates.
    void MoveTo(QPointF p);
    void LineTo(QPointF p);
    void Polyline(const QPolygonF& points);
    void PolylineTo(const QPolygonF& points);
    void PolyBezier(const QPolygonF& points);
    void PolyBezierTo(const QPolygonF& points);
    void PolyDraw(const QPolygonF& points, std::span<const uint8_t> types);
    void Polygons(const std::vector<QPolygonF>& polygons);
    void Polylines(const std::vector<QPolygonF>& polylines);
    void Rectangle(QRectF box);
    void RoundRect(QRectF box, QSizeF corner);
    void Ellipse(QRectF box);
    void Arc(ArcKind kind, QRectF box, QPointF start, QPointF end);
    void AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees);
    void SetPixel(QPointF p, ColorRef color);
    // Pattern and raster fills of a rectangle (PATBLT and blits without a source).
    void PatBlt(QRectF box, uint32_t rop);
    // Regions, given in target coordinates (see RegionToTarget).
    void FillRegion(const QPainterPath& area, const LogBrush& brush);
    void FrameRegion(const QPainterPath& area, const LogBrush& brush, QSizeF logicalSize);
    void InvertRegion(const QPainterPath& area);
    QPainterPath LogicalToTargetPath(const QPainterPath& logical) const { return LogicalToTarget().map(logical); }
    QPainterPath DeviceToTargetPath(const QPainterPath& device) const { return deviceToTarget_.map(device); }

    // Path brackets.
    void BeginPath();
    void EndPath() { pathOpen_ = false; }
    void AbortPath();
    void CloseFigure();
    void FillPath();
    void StrokePath();
    void StrokeAndFillPath();
    void SelectClipPath(ClipMode mode);

    // Clipping.
    void IntersectClipRect(QRectF logical);
    void ExcludeClipRect(QRectF logical);
    void SelectClip(const std::optional<QPainterPath>& target, ClipMode mode);
    void OffsetClip(QPointF logical);

    // Text (play_text.cpp). text is already Unicode; dx are the advances in logical units.
    void TextOut(QPointF reference, const QString& text, std::span<const double> dx, uint32_t options,
                 std::optional<QRectF> rect);

    // Bitmaps: source rectangle of image onto the destination in logical coordinates.
    void Blit(QRectF destination, const QImage& image, QRectF source, uint32_t rop);
    void AlphaBlend(QRectF destination, const QImage& image, QRectF source, uint8_t constantAlpha);

private:
    void Draw(const QPainterPath& target, bool stroke, bool fill);
    void Emit(const QPainterPath& logical, bool stroke, bool fill);
    bool PrepareRop(QColor& color);
    void ApplyClip();
    QPen TargetPen() const;
    QBrush TargetBrush(const LogBrush& brush) const;
    void FillWithBrush(const QPainterPath& target, const LogBrush& brush);
    QPainterPath ArcPath(ArcKind kind, QRectF box, QPointF start, QPointF end) const;
    double LinearScale() const;

    QPainter* painter_;
    QTransform baseTransform_;
    std::optional<QPainterPath> baseClip_;
    QTransform deviceToTarget_;
    PageMode pageMode_;
    QRectF target_;
    QPointF pixelsPerMm_;
    DcState state_;
    std::vector<DcState> saved_;
    size_t ignoredSaves_ = 0;
    bool pathOpen_ = false;
    QPainterPath path_; // target coordinates
    bool clipDirty_ = true;
};

} // namespace swivex::metafile
