/*
 * Carries out decoded drawing calls on a QPainter while keeping the Windows device-context state
 * itself. Shapes arrive in logical units, LogicalToTarget maps them, and Emit either adds them to
 * the open path bracket or hands them to Draw, which fills and then strokes. Paths, clips and
 * region areas are held in target coordinates, so a later change of mapping does not move them.
 * Without a painter the state still advances but nothing is drawn. The constructor's save and the
 * destructor's restore enclose all changes to the painter.
 */
#include "platform/metafile/play_device.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/metafile/limits.h"
#include "platform/metafile/record_types.h"

namespace swivex::metafile {

namespace {

// Red sits in the low byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor ColorOf(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// Extents are divisors in LogicalToTarget, so a zero or non-finite one is replaced by 1.
double NonZero(double v) { return v == 0 || !std::isfinite(v) ? 1 : v; }

bool Finite(const QTransform& t) {
    for (double v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()}) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}

// A path whose target coordinates go beyond what the rasteriser handles well is cut to a
// large square first.
QPainterPath Tamed(const QPainterPath& path) {
    // The control points enclose the curve, so this quick rectangle is enough to let a path within
    // 4194304 units of the origin through unchanged.
    const QRectF b = path.controlPointRect();
    const double m = kMaxDeviceCoordinate;
    if (b.left() >= -m && b.top() >= -m && b.right() <= m && b.bottom() <= m) return path;
    // NaN fails the comparisons above and arrives here too. The empty path returned is one that
    // Draw skips.
    if (!std::isfinite(b.left()) || !std::isfinite(b.right()) || !std::isfinite(b.top()) || !std::isfinite(b.bottom())) {
        return {};
    }
    QPainterPath square;
    square.addRect(QRectF(-m, -m, 2 * m, 2 * m));
    return path.intersected(square);
}

} // namespace

PlayDevice::PlayDevice(const DeviceSetup& setup)
    : painter_(setup.painter), deviceToTarget_(setup.deviceToTarget), pageMode_(setup.pageMode),
      target_(setup.target), pixelsPerMm_(setup.pixelsPerMm) {
    // The picture's rectangle serves as the first window, so a file that sets no window of its own
    // still fills the target.
    if (pageMode_ == PageMode::WindowToTarget) {
        state_.mapMode = MM_ANISOTROPIC;
        state_.windowOrg = setup.initialWindow.topLeft();
        state_.windowExt = {setup.initialWindow.width(), setup.initialWindow.height()};
    }
    if (painter_) {
        painter_->save();
        baseTransform_ = painter_->transform();
        // Qt returns the clip in the painter's logical coordinates, so it is only valid under
        // baseTransform_, which ApplyClip sets before using it.
        if (painter_->hasClipping()) baseClip_ = painter_->clipPath();
        painter_->setRenderHint(QPainter::Antialiasing, false);
        // Ties hatches and patterns to the picture's corner, so their tiling moves along with the
        // target.
        painter_->setBrushOrigin(target_.topLeft());
    }
}

PlayDevice::~PlayDevice() {
    if (painter_) painter_->restore();
}

void PlayDevice::SetWindowExt(QPointF e) { state_.windowExt = {NonZero(e.x()), NonZero(e.y())}; }
void PlayDevice::SetViewportExt(QPointF e) { state_.viewportExt = {NonZero(e.x()), NonZero(e.y())}; }

// A zero denominator leaves the extents as they are. The result goes through SetWindowExt, so a
// zero numerator ends as an extent of 1.
void PlayDevice::ScaleWindowExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    SetWindowExt({state_.windowExt.x() * xNum / xDenom, state_.windowExt.y() * yNum / yDenom});
}

void PlayDevice::ScaleViewportExt(double xNum, double xDenom, double yNum, double yDenom) {
    if (xDenom == 0 || yDenom == 0) return;
    SetViewportExt({state_.viewportExt.x() * xNum / xDenom, state_.viewportExt.y() * yNum / yDenom});
}

void PlayDevice::SetMapMode(uint32_t mode) {
    if (mode >= MM_TEXT && mode <= MM_ANISOTROPIC) state_.mapMode = mode;
}

void PlayDevice::SetWorldTransform(const QTransform& t) {
    // A matrix that is singular or not finite is dropped and the previous one stays; it would
    // flatten shapes to a line or lose them.
    if (Finite(t) && t.determinant() != 0) state_.world = t;
}

// Qt transforms row vectors, so the left factor acts first: mode 2 applies t before the present
// world transform, mode 3 after it. Modes other than 1 to 4 change nothing.
void PlayDevice::ModifyWorldTransform(const QTransform& t, uint32_t mode) {
    switch (mode) {
    case 1: state_.world = QTransform(); break;
    case 2: SetWorldTransform(t * state_.world); break;
    case 3: SetWorldTransform(state_.world * t); break;
    case 4: SetWorldTransform(t); break;
    default: break;
    }
}

QTransform PlayDevice::LogicalToTarget() const {
    const DcState& s = state_;
    double sx = 1, sy = 1;
    // The window maps straight onto the target, without viewport or deviceToTarget_. With origin
    // 100, extent 200 and a target at 10, 400 wide, the scale is 2 and the shift -190, so 100
    // lands on 10 and 300 on 410.
    if (pageMode_ == PageMode::WindowToTarget) {
        sx = target_.width() / s.windowExt.x();
        sy = target_.height() / s.windowExt.y();
        return s.world * QTransform(sx, 0, 0, sy, target_.left() - s.windowOrg.x() * sx,
                                    target_.top() - s.windowOrg.y() * sy);
    }
    // Millimetres per logical unit, indexed by the value of the mapping mode, so the order
    // matters. At 4 device pixels per mm, 100 units of MM_LOMETRIC are 10 mm or 40 pixels.
    const double mmPerUnit[] = {0, 0, 0.1, 0.01, 0.254, 0.0254, 25.4 / 1440};
    switch (s.mapMode) {
    case MM_LOMETRIC:
    case MM_HIMETRIC:
    case MM_LOENGLISH:
    case MM_HIENGLISH:
    case MM_TWIPS:
        sx = pixelsPerMm_.x() * mmPerUnit[s.mapMode];
        // The metric modes count y upwards while device rows run downwards, hence the minus sign.
        sy = -pixelsPerMm_.y() * mmPerUnit[s.mapMode];
        break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        sx = s.viewportExt.x() / s.windowExt.x();
        sy = s.viewportExt.y() / s.windowExt.y();
        if (s.mapMode == MM_ISOTROPIC) {
            // Both axes take the smaller scale but keep their own direction: 2 and -0.5 become 0.5
            // and -0.5.
            const double m = std::min(std::abs(sx), std::abs(sy));
            sx = std::copysign(m, sx);
            sy = std::copysign(m, sy);
        }
        break;
    default: break;
    }
    const QTransform page(sx, 0, 0, sy, s.viewportOrg.x() - s.windowOrg.x() * sx,
                          s.viewportOrg.y() - s.windowOrg.y() * sy);
    // Applied from left to right: world transform, then window and viewport, then the reference
    // device onto the target.
    return s.world * page * deviceToTarget_;
}

// Reduces the mapping to one factor, the square root of its area scale, for sizes without a
// direction such as pen widths. A scale of 4 across and 1 down gives 2.
double PlayDevice::LinearScale() const {
    const double det = std::abs(LogicalToTarget().determinant());
    return std::isfinite(det) ? std::sqrt(det) : 1;
}

// The contents are copied into the state, so removing or replacing the table slot later leaves the
// selection alone. A region or an empty object matches no branch and changes nothing.
void PlayDevice::Select(const ObjectRef& object) {
    if (!object) return;
    if (const auto* pen = std::get_if<LogPen>(&*object)) state_.pen = *pen;
    else if (const auto* brush = std::get_if<LogBrush>(&*object)) state_.brush = *brush;
    else if (const auto* font = std::get_if<LogFont>(&*object)) state_.font = *font;
    else if (const auto* palette = std::get_if<LogPalette>(&*object)) state_.palette = palette->entries;
}

void PlayDevice::SelectStock(uint32_t index) {
    static const ColorRef kBrushes[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000};
    // The first five stock numbers index the grey table directly. DEFAULT_PALETTE has a number
    // among the stock fonts, so it is excluded from that range to keep the current font.
    if (index <= BLACK_BRUSH) state_.brush = LogBrush{BS_SOLID, kBrushes[index], 0, {}, false};
    else if (index == NULL_BRUSH) state_.brush = LogBrush{BS_NULL, 0, 0, {}, false};
    else if (index == WHITE_PEN) state_.pen = LogPen{PS_SOLID, 0, 0xFFFFFF, {}};
    else if (index == BLACK_PEN) state_.pen = LogPen{PS_SOLID, 0, 0x000000, {}};
    else if (index == NULL_PEN) state_.pen = LogPen{PS_NULL, 0, 0, {}};
    else if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != DEFAULT_PALETTE) state_.font = LogFont{};
    else if (index == DC_BRUSH) state_.brush = LogBrush{BS_SOLID, 0xFFFFFF, 0, {}, false};
    else if (index == DC_PEN) state_.pen = LogPen{PS_SOLID, 0, 0, {}};
}

void PlayDevice::SaveDC() {
    if (saved_.size() >= kMaxSaveDepth) {
        // A save beyond the limit is still counted, so that the restore belonging to it does not
        // pop an older state.
        ++ignoredSaves_;
        return;
    }
    saved_.push_back(state_);
}

void PlayDevice::RestoreDC(int32_t saved) {
    const int64_t depth = static_cast<int64_t>(saved_.size() + ignoredSaves_);
    // Negative values count back from the newest save, positive ones name a level. With three
    // saves, -1 gives level 3 and drops one, while 1 drops all three. Zero and levels beyond the
    // depth are ignored.
    const int64_t level = saved < 0 ? depth + 1 + saved : saved; // the level to go back to
    if (level < 1 || level > depth) return;
    int64_t drop = depth - level + 1;
    // The uncopied saves are the newest, so they go first. With 1024 stored and 2 counted, a
    // restore of -3 uses up the 2 and pops one real state.
    const int64_t phantom = std::min<int64_t>(drop, static_cast<int64_t>(ignoredSaves_));
    ignoredSaves_ -= static_cast<size_t>(phantom);
    drop -= phantom;
    if (drop == 0) return;
    // The oldest of the dropped states is the one to return to; it must be moved out before resize
    // destroys it.
    state_ = std::move(saved_[saved_.size() - static_cast<size_t>(drop)]);
    saved_.resize(saved_.size() - static_cast<size_t>(drop));
    // The clip is part of the restored state, and the painter still has the old one.
    clipDirty_ = true;
}

// ---- drawing ------------------------------------------------------------------------------

QPen PlayDevice::TargetPen() const {
    const LogPen& p = state_.pen;
    const uint32_t style = p.style & PS_STYLE_MASK;
    if (style == PS_NULL) return Qt::NoPen;
    double width = p.width > 0 ? p.width * LinearScale() : 0;
    const bool geometric = (p.style & PS_GEOMETRIC) != 0;
    // Non-finite widths are sorted out first, because std::clamp would return NaN unchanged.
    width = std::isfinite(width) ? std::clamp(width, 0.0, kMaxPenWidthPixels) : 0;
    QPen pen(ColorOf(p.color));
    pen.setWidthF(width < 1.5 ? 0 : width); // 0: one pixel, whatever the scale
    const uint32_t cap = p.style & PS_ENDCAP_MASK, join = p.style & PS_JOIN_MASK;
    pen.setCapStyle(cap == PS_ENDCAP_SQUARE ? Qt::SquareCap
                    : cap == PS_ENDCAP_FLAT ? Qt::FlatCap
                                            : Qt::RoundCap);
    pen.setJoinStyle(join == PS_JOIN_BEVEL ? Qt::BevelJoin
                     : join == PS_JOIN_MITER ? Qt::MiterJoin
                                             : Qt::RoundJoin);
    // Round or square caps would lengthen the dashes of a one-pixel line into its gaps.
    if (!geometric && width < 1.5) pen.setCapStyle(Qt::FlatCap);
    const bool thin = width < 1.5;
    // Qt measures dashes in pen widths. The lists for wide pens scale with the line, so {3, 1} on
    // a 4-pixel pen is 12 on and 4 off; one-pixel lines need larger numbers to stay visible as
    // dashes.
    switch (style) {
    case PS_DASH: pen.setDashPattern(thin ? QList<qreal>{18, 6} : QList<qreal>{3, 1}); break;
    case PS_DOT: pen.setDashPattern(thin ? QList<qreal>{3, 3} : QList<qreal>{1, 1}); break;
    case PS_DASHDOT: pen.setDashPattern(thin ? QList<qreal>{9, 6, 3, 6} : QList<qreal>{3, 1, 1, 1}); break;
    case PS_DASHDOTDOT: pen.setDashPattern(thin ? QList<qreal>{9, 3, 3, 3, 3, 3} : QList<qreal>{3, 1, 1, 1, 1, 1}); break;
    case PS_ALTERNATE: pen.setDashPattern({1, 1}); break;
    case PS_USERSTYLE:
        // Qt wants dash and gap in pairs, so an odd or empty list leaves the pen solid. Entries
        // are held between 0.1 and 10000, which turns a 0 into 0.1.
        if (!p.userDashes.empty() && p.userDashes.size() % 2 == 0) {
            QList<qreal> dashes;
            for (double d : p.userDashes) dashes.push_back(std::clamp(d, 0.1, 1e4));
            pen.setDashPattern(dashes);
        }
        break;
    default: break;
    }
    return pen;
}

QBrush PlayDevice::TargetBrush(const LogBrush& b) const {
    switch (b.style) {
    case BS_SOLID: return QBrush(ColorOf(b.color));
    case BS_HATCHED: {
        static const Qt::BrushStyle kHatch[] = {Qt::HorPattern, Qt::VerPattern, Qt::FDiagPattern,
                                                Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // A hatch number past the six known ones becomes a solid fill in the brush's colour.
        return QBrush(ColorOf(b.color), b.hatch < 6 ? kHatch[b.hatch] : Qt::SolidPattern);
    }
    case BS_PATTERN:
    case BS_DIBPATTERN:
        if (!b.pattern.isNull()) return QBrush(b.pattern);
        return QBrush(ColorOf(b.color));
    default: return Qt::NoBrush;
    }
}

// The raster operation of the pen and brush; false when nothing is to be drawn.
bool PlayDevice::PrepareRop(QColor& color) {
    // Black, white and the inverted pen are reached by changing the colour under normal
    // composition; the others select a Qt raster mode. The mode stays set on the painter, so the
    // caller has to put SourceOver back after drawing. For R2_NOP nothing is set at all.
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (state_.rop2) {
    case R2_BLACK: color = Qt::black; break;
    case R2_NOTMERGEPEN: mode = QPainter::RasterOp_NotSourceAndNotDestination; break;
    case R2_MASKNOTPEN: mode = QPainter::RasterOp_NotSourceAndDestination; break;
    case R2_NOTCOPYPEN: color = QColor(255 - color.red(), 255 - color.green(), 255 - color.blue()); break;
    case R2_MASKPENNOT: mode = QPainter::RasterOp_SourceAndNotDestination; break;
    case R2_NOT: mode = QPainter::RasterOp_NotDestination; break;
    case R2_XORPEN: mode = QPainter::RasterOp_SourceXorDestination; break;
    case R2_NOTMASKPEN: mode = QPainter::RasterOp_NotSourceOrNotDestination; break;
    case R2_MASKPEN: mode = QPainter::RasterOp_SourceAndDestination; break;
    case R2_NOTXORPEN: mode = QPainter::RasterOp_NotSourceXorDestination; break;
    case R2_NOP: return false;
    case R2_MERGENOTPEN: mode = QPainter::RasterOp_NotSourceOrDestination; break;
    case R2_MERGEPENNOT: mode = QPainter::RasterOp_SourceOrNotDestination; break;
    case R2_MERGEPEN: mode = QPainter::RasterOp_SourceOrDestination; break;
    case R2_WHITE: color = Qt::white; break;
    default: break;
    }
    painter_->setCompositionMode(mode);
    return true;
}

void PlayDevice::ApplyClip() {
    // Reset on each call, even with an unchanged clip: drawing and clip paths are already in
    // target coordinates and must meet only the caller's own transform.
    painter_->setTransform(baseTransform_);
    // Setting a clip can mean intersecting two paths, so it is done only after the clip has
    // changed.
    if (!clipDirty_) return;
    clipDirty_ = false;
    if (!state_.clip && !baseClip_) {
        painter_->setClipping(false);
    } else if (!state_.clip) {
        painter_->setClipPath(*baseClip_);
    } else if (!baseClip_) {
        painter_->setClipPath(*state_.clip);
    } else {
        // The clip the painter arrived with still holds, so the file's own clip can only narrow
        // it.
        painter_->setClipPath(baseClip_->intersected(*state_.clip));
    }
}

void PlayDevice::FillWithBrush(const QPainterPath& target, const LogBrush& brush) {
    if (!painter_ || brush.style == BS_NULL) return;
    ApplyClip();
    // The first call is made for the composition mode and the R2_NOP answer; its colour result is
    // not needed.
    QColor unused;
    if (!PrepareRop(unused)) return;
    // Qt paints only the lines of a hatch, so an opaque background has to be laid down before
    // them.
    if (brush.style == BS_HATCHED && state_.bkMode == OPAQUE) painter_->fillPath(target, ColorOf(state_.bkColor));
    QBrush b = TargetBrush(brush);
    // These are the operations that work by altering the colour, so the brush colour must go
    // through PrepareRop once more.
    if (state_.rop2 == R2_BLACK || state_.rop2 == R2_WHITE || state_.rop2 == R2_NOTCOPYPEN) {
        QColor c = b.color();
        PrepareRop(c);
        b.setColor(c);
    }
    painter_->fillPath(target, b);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PlayDevice::Draw(const QPainterPath& targetPath, bool stroke, bool fill) {
    if (!painter_) return;
    const QPainterPath target = Tamed(targetPath);
    if (target.isEmpty()) return;
    QPainterPath filled = target;
    // Set on a copy when the shape is drawn, so the polygon fill mode in force now decides, not
    // the one at the time the path was collected.
    filled.setFillRule(state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (fill) FillWithBrush(filled, state_.brush);
    if (!stroke) return;
    QPen pen = TargetPen();
    if (pen.style() == Qt::NoPen) return;
    // Needed again because FillWithBrush may have been skipped or may have returned early.
    ApplyClip();
    QColor color = pen.color();
    if (!PrepareRop(color)) return;
    pen.setColor(color);
    // Dashes along an enormous outline would take unbounded time: such lines are solid.
    const QRectF b = target.controlPointRect();
    if (pen.style() != Qt::SolidLine && b.width() + b.height() > 1e6) pen.setStyle(Qt::SolidLine);
    painter_->strokePath(target, pen);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void PlayDevice::Emit(const QPainterPath& logical, bool stroke, bool fill) {
    const QPainterPath target = LogicalToTarget().map(logical);
    // Inside a bracket the stroke and fill flags have no effect; the call that ends the bracket
    // decides. A shape that would take the path past a million elements is left out whole, while
    // the bracket stays open.
    if (pathOpen_) {
        if (static_cast<uint64_t>(path_.elementCount()) + static_cast<uint64_t>(target.elementCount()) <= kMaxPathPoints) {
            path_.addPath(target);
        }
        return;
    }
    Draw(target, stroke, fill);
}

void PlayDevice::MoveTo(QPointF p) {
    state_.position = p;
    if (pathOpen_) path_.moveTo(LogicalToTarget().map(p));
}

void PlayDevice::LineTo(QPointF p) {
    if (pathOpen_) {
        // A line that opens the bracket needs the current position as its start. Later lines go on
        // from the path's own last point.
        if (path_.elementCount() == 0) path_.moveTo(LogicalToTarget().map(state_.position));
        if (static_cast<uint64_t>(path_.elementCount()) < kMaxPathPoints) path_.lineTo(LogicalToTarget().map(p));
    } else {
        // Built in logical units and mapped as a whole, since state_.position is logical too.
        QPainterPath line(state_.position);
        line.lineTo(p);
        Draw(LogicalToTarget().map(line), true, false);
    }
    state_.position = p;
}

void PlayDevice::Polyline(const QPolygonF& points) {
    if (points.size() < 2) return;
    QPainterPath path;
    path.addPolygon(points);
    Emit(path, true, false);
}

void PlayDevice::PolylineTo(const QPolygonF& points) {
    // LineTo moves the current position each time, which joins the segments. Outside a bracket
    // each one is stroked on its own, so a dash pattern starts afresh at each point.
    for (const QPointF& p : points) LineTo(p);
}

void PlayDevice::PolyBezier(const QPolygonF& points) {
    if (points.size() < 4) return;
    QPainterPath path(points[0]);
    // After the start point, curves take three points each: 7 points make two curves, and an
    // eighth would be ignored.
    for (qsizetype i = 1; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    Emit(path, true, false);
}

void PlayDevice::PolyBezierTo(const QPolygonF& points) {
    QPainterPath path(state_.position);
    qsizetype i = 0;
    for (; i + 2 < points.size(); i += 3) path.cubicTo(points[i], points[i + 1], points[i + 2]);
    // i now counts the points used, so the position is the end of the last complete curve: of 7
    // points, 6 are used and it stops at points[5]. With fewer than three points it stays put.
    if (i > 0) state_.position = points[i - 1];
    if (pathOpen_) {
        if (path_.elementCount() == 0) path_.moveTo(LogicalToTarget().map(path.elementAt(0)));
        const QPainterPath target = LogicalToTarget().map(path);
        // Element 0 is the start point, which the bracket already has, so copying begins at 1.
        // Each cubic takes three elements, two control points and an end.
        for (int k = 1; k + 2 < target.elementCount() && path_.elementCount() < static_cast<int>(kMaxPathPoints); k += 3) {
            path_.cubicTo(target.elementAt(k), target.elementAt(k + 1), target.elementAt(k + 2));
        }
        return;
    }
    Draw(LogicalToTarget().map(path), true, false);
}

void PlayDevice::PolyDraw(const QPolygonF& points, std::span<const uint8_t> types) {
    QPainterPath path(state_.position);
    for (qsizetype i = 0; i < points.size(); ++i) {
        // The mask removes the close-figure bit and leaves line (2), curve (4) or move (6). types
        // must have an entry for each point, as it is indexed without a check.
        const uint8_t type = types[static_cast<size_t>(i)] & PT_MOVETO;
        if (type == PT_MOVETO) {
            path.moveTo(points[i]);
        } else if (type == PT_BEZIERTO && i + 2 < points.size()) {
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
            // Passing over the other two points of the curve also makes the close flag below come
            // from its last point.
            i += 2;
        } else {
            path.lineTo(points[i]);
        }
        if (types[static_cast<size_t>(i)] & 0x01) path.closeSubpath();
    }
    if (!points.isEmpty()) state_.position = points.back();
    Emit(path, true, false);
}

// All polygons go into one path, so the fill mode acts across them: with the alternate rule, the
// overlap of two polygons stays empty.
void PlayDevice::Polygons(const std::vector<QPolygonF>& polygons) {
    QPainterPath path;
    for (const QPolygonF& polygon : polygons) {
        if (polygon.size() < 2) continue;
        path.addPolygon(polygon);
        path.closeSubpath();
    }
    Emit(path, true, true);
}

void PlayDevice::Polylines(const std::vector<QPolygonF>& polylines) {
    QPainterPath path;
    for (const QPolygonF& line : polylines) {
        if (line.size() >= 2) path.addPolygon(line);
    }
    Emit(path, true, false);
}

void PlayDevice::Rectangle(QRectF box) {
    QPainterPath path;
    path.addRect(box.normalized());
    Emit(path, true, true);
}

void PlayDevice::RoundRect(QRectF box, QSizeF corner) {
    QPainterPath path;
    box = box.normalized();
    // The corner gives the full width and height of the rounding ellipse, hence the halves. They
    // are limited to half the box: a corner of 40 on a box 30 wide gives a radius of 15.
    const double rx = std::min(std::abs(corner.width()) / 2, box.width() / 2);
    const double ry = std::min(std::abs(corner.height()) / 2, box.height() / 2);
    path.addRoundedRect(box, rx, ry);
    Emit(path, true, true);
}

void PlayDevice::Ellipse(QRectF box) {
    QPainterPath path;
    path.addEllipse(box.normalized());
    Emit(path, true, true);
}

QPainterPath PlayDevice::ArcPath(ArcKind kind, QRectF box, QPointF start, QPointF end) const {
    box = box.normalized();
    const QPointF c = box.center();
    // The tiny minimum keeps the angle computation from dividing by zero on a flat box.
    const double rx = std::max(box.width() / 2, 1e-9), ry = std::max(box.height() / 2, 1e-9);
    // Only the direction from the centre counts, so the point need not lie on the ellipse.
    // Dividing by the radii gives the angle as Qt measures it on an ellipse, and y is negated
    // because Qt counts anticlockwise.
    auto angle = [&](QPointF p) { return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180 / std::numbers::pi; };
    const double a0 = angle(start), a1 = angle(end);
    // Brings the sweep into 0 to 360: from 150 to -170 degrees is -320, plus 720 is 400, leaving
    // 40. Clockwise the same arc is 40 - 360 = -320. Equal angles mean the whole ellipse in either
    // direction.
    double sweep = std::fmod(a1 - a0 + 720.0, 360.0);
    if (state_.arcDirection == AD_CLOCKWISE) sweep = sweep == 0 ? -360 : sweep - 360;
    else if (sweep == 0) sweep = 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(c);
        path.arcTo(box, a0, sweep);
        path.closeSubpath();
    } else {
        path.arcMoveTo(box, a0);
        path.arcTo(box, a0, sweep);
        if (kind == ArcKind::Chord) path.closeSubpath();
    }
    return path;
}

void PlayDevice::Arc(ArcKind kind, QRectF box, QPointF start, QPointF end) {
    QPainterPath path = ArcPath(kind, box, start, end);
    if (path.elementCount() == 0) return; // a box without area
    // ArcTo is joined to the current position by a line and moves that position to the arc's end;
    // the other kinds leave it where it was.
    if (kind == ArcKind::ArcTo) {
        QPainterPath joined(state_.position);
        joined.lineTo(path.elementAt(0));
        joined.connectPath(path);
        state_.position = path.currentPosition();
        path = joined;
    }
    const bool closed = kind == ArcKind::Chord || kind == ArcKind::Pie;
    Emit(path, true, closed);
}

void PlayDevice::AngleArc(QPointF centre, double radius, double startDegrees, double sweepDegrees) {
    // Returns before the position is touched, so a broken record does not move the start of the
    // next line.
    if (!std::isfinite(startDegrees) || !std::isfinite(sweepDegrees)) return;
    sweepDegrees = std::clamp(sweepDegrees, -3600.0, 3600.0);
    const QRectF box(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    QPainterPath arc;
    arc.arcMoveTo(box, startDegrees);
    arc.arcTo(box, startDegrees, sweepDegrees);
    if (arc.elementCount() == 0) return;
    // As with ArcTo, a line leads from the current position to the arc, and the position ends
    // where the arc does.
    QPainterPath path(state_.position);
    path.lineTo(arc.elementAt(0));
    path.connectPath(arc);
    state_.position = arc.currentPosition();
    Emit(path, true, false);
}

void PlayDevice::SetPixel(QPointF p, ColorRef color) {
    if (!painter_) return;
    ApplyClip();
    const QPointF t = LogicalToTarget().map(p);
    if (std::abs(t.x()) > kMaxDeviceCoordinate || std::abs(t.y()) > kMaxDeviceCoordinate) return;
    // The dot stays one by one in target units however much the picture is stretched. Rounding
    // down picks the cell the point falls in: 12.7 gives 12 and -0.3 gives -1.
    painter_->fillRect(QRectF(std::floor(t.x()), std::floor(t.y()), 1, 1), ColorOf(color));
}

void PlayDevice::PatBlt(QRectF box, uint32_t rop) {
    if (!painter_) return;
    QPainterPath logical;
    logical.addRect(box.normalized());
    const QPainterPath target = Tamed(LogicalToTarget().map(logical));
    ApplyClip();
    // Bits 16 to 23 hold the operation's truth table, so 0x00F00021 yields 0xF0. Operations
    // without a case of their own are drawn as a brush fill, where the current rop2 still applies.
    switch ((rop >> 16) & 0xFF) {
    case 0x00: painter_->fillPath(target, Qt::black); break;
    case 0xFF: painter_->fillPath(target, Qt::white); break;
    case 0x55:
        painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
        // The white is only there to have something to paint; this mode inverts the destination
        // whatever the source.
        painter_->fillPath(target, Qt::white);
        break;
    case 0x5A:
        painter_->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter_->fillPath(target, TargetBrush(state_.brush));
        break;
    case 0xAA: break;
    default: FillWithBrush(target, state_.brush); break;
    }
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// The area is not mapped here, so the caller must pass it in target coordinates.
void PlayDevice::FillRegion(const QPainterPath& area, const LogBrush& brush) {
    if (!painter_) return;
    FillWithBrush(Tamed(area), brush);
}

void PlayDevice::FrameRegion(const QPainterPath& area, const LogBrush& brush, QSizeF logicalSize) {
    if (!painter_) return;
    const QTransform t = LogicalToTarget();
    // At least one target unit, so a thin frame does not vanish when the picture is shrunk.
    const double w = std::max(1.0, std::abs(logicalSize.width() * t.m11()));
    const double h = std::max(1.0, std::abs(logicalSize.height() * t.m22()));
    const QPainterPath tame = Tamed(area);
    // A point is inside if it stays in the area after shifts by w to both sides and h up and down.
    // For 100 by 50 with w 5 and h 3 that leaves 90 by 44, and the difference is the frame.
    const QPainterPath inner = tame.intersected(tame.translated(w, 0)).intersected(tame.translated(-w, 0))
                                   .intersected(tame.translated(0, h)).intersected(tame.translated(0, -h));
    FillWithBrush(tame.subtracted(inner), brush);
}

void PlayDevice::InvertRegion(const QPainterPath& area) {
    if (!painter_) return;
    ApplyClip();
    painter_->setCompositionMode(QPainter::RasterOp_NotDestination);
    painter_->fillPath(Tamed(area), Qt::white);
    painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

// ---- paths and clipping -----------------------------------------------------------------------

void PlayDevice::BeginPath() {
    // Starting a new bracket discards whatever an earlier one had collected.
    path_ = QPainterPath();
    pathOpen_ = true;
}

void PlayDevice::AbortPath() {
    path_ = QPainterPath();
    pathOpen_ = false;
}

void PlayDevice::CloseFigure() {
    if (pathOpen_) path_.closeSubpath();
}

void PlayDevice::FillPath() {
    pathOpen_ = false;
    // The path was mapped while it was collected, so it goes straight to Draw; Emit would map it a
    // second time. Clearing it afterwards means a bracket can be used only once.
    Draw(path_, false, true);
    path_ = QPainterPath();
}

void PlayDevice::StrokePath() {
    pathOpen_ = false;
    Draw(path_, true, false);
    path_ = QPainterPath();
}

void PlayDevice::StrokeAndFillPath() {
    pathOpen_ = false;
    Draw(path_, true, true);
    path_ = QPainterPath();
}

void PlayDevice::SelectClipPath(ClipMode mode) {
    pathOpen_ = false;
    QPainterPath area = path_;
    // The fill mode at this moment settles which parts of a self-crossing path count as inside the
    // clip.
    area.setFillRule(state_.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    SelectClip(Tamed(area), mode);
    path_ = QPainterPath();
}

void PlayDevice::SelectClip(const std::optional<QPainterPath>& target, ClipMode mode) {
    clipDirty_ = true;
    // With no target only Copy has an effect: it removes the clip altogether. The combining modes
    // leave it as it was.
    if (mode == ClipMode::Copy || (!target && mode != ClipMode::Copy)) {
        if (mode == ClipMode::Copy) state_.clip = target;
        return;
    }
    if (!painter_) {
        state_.clip = state_.clip.value_or(*target); // the shape matters only for drawing
        return;
    }
    if (!state_.clip) {
        // No clip yet: the whole surface, which the target's own area stands in for.
        QPainterPath all;
        all.addRect(QRectF(-kMaxDeviceCoordinate, -kMaxDeviceCoordinate, 2 * kMaxDeviceCoordinate, 2 * kMaxDeviceCoordinate));
        state_.clip = all;
    }
    switch (mode) {
    case ClipMode::And: state_.clip = state_.clip->intersected(*target); break;
    case ClipMode::Or: state_.clip = state_.clip->united(*target); break;
    case ClipMode::Xor: state_.clip = state_.clip->united(*target).subtracted(state_.clip->intersected(*target)); break;
    case ClipMode::Diff: state_.clip = state_.clip->subtracted(*target); break;
    default: break;
    }
}

// A rotating world transform turns the rectangle into a slanted shape, so the clip is kept as a
// path and not as a rectangle.
void PlayDevice::IntersectClipRect(QRectF logical) {
    QPainterPath path;
    path.addRect(logical.normalized());
    SelectClip(Tamed(LogicalToTarget().map(path)), ClipMode::And);
}

void PlayDevice::ExcludeClipRect(QRectF logical) {
    QPainterPath path;
    path.addRect(logical.normalized());
    SelectClip(Tamed(LogicalToTarget().map(path)), ClipMode::Diff);
}

void PlayDevice::OffsetClip(QPointF logical) {
    if (!state_.clip) return;
    const QTransform t = LogicalToTarget();
    // An offset is a distance, so the mapped origin is subtracted to cancel the shift. At scale 2
    // and shift 50, an offset of 10 maps to 70, less 50 is 20.
    const QPointF d = t.map(logical) - t.map(QPointF(0, 0));
    state_.clip = Tamed(state_.clip->translated(d));
    clipDirty_ = true;
}

} // namespace swivex::metafile
