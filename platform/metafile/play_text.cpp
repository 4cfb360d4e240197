// Text output of the play device: the font scaled into target pixels, the baseline turned by
// the escapement and by the transform, the advances from the record or from the font.
#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFontMetricsF>

#include "platform/metafile/limits.h"
#include "platform/metafile/play_device.h"

namespace swivex::metafile {

namespace {

// Draws one text record in steps that depend on each other. The logical-to-target transform gives
// a length for each logical axis, and these scale the font, the advances and the spacing. The
// summed advances then place the run by its alignment. Glyphs are laid out on a horizontal
// baseline around a local origin, which a painter transform turns and moves to the reference
// point. The state is read throughout, and only the current position is written back, at the end.
constexpr uint32_t kEtoOpaque = 2, kEtoClipped = 4;
constexpr uint32_t kTaUpdateCp = 1, kTaRight = 2, kTaCenter = 6, kTaBottom = 8, kTaBaseline = 24;
constexpr double kMaxFontPixels = 4000;

// The red component sits in the low byte, so 0x0000FF is pure red.
QColor ColorOf(ColorRef c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

double Length(QPointF v) { return std::hypot(v.x(), v.y()); }

} // namespace

void PlayDevice::TextOut(QPointF reference, const QString& text, std::span<const double> dx, uint32_t options,
                         std::optional<QRectF> rect) {
    const DcState& s = state_;
    const bool updateCp = (s.textAlign & kTaUpdateCp) != 0;
    if (updateCp) reference = s.position;
    const QTransform m = LogicalToTarget();
    // Subtracting the mapped origin removes the translation, leaving only the scale and rotation
    // of each unit vector.
    const QPointF origin = m.map(QPointF(0, 0));
    const double xLen = Length(m.map(QPointF(1, 0)) - origin);
    const double yLen = Length(m.map(QPointF(0, 1)) - origin);
    // Both lengths are divisors further down, so a collapsed axis must leave here.
    if (!painter_ || !std::isfinite(xLen) || !std::isfinite(yLen) || xLen == 0 || yLen == 0) return;

    ApplyClip();
    if (rect && (options & kEtoOpaque)) {
        QPainterPath box;
        box.addRect(rect->normalized());
        painter_->fillPath(m.map(box), ColorOf(s.bkColor));
    }
    // The opaque rectangle is already painted, so a record with no text can still fill its box.
    if (text.isEmpty()) return;

    const LogFont& f = s.font;
    QFont font(f.face.isEmpty() ? QStringLiteral("DejaVu Sans") : f.face);
    // Height 0 cancels yLen and gives 12 target pixels at any scale.
    double em = (f.height == 0 ? 12.0 / yLen : std::abs(static_cast<double>(f.height))) * yLen;
    if (!std::isfinite(em) || em < 0.5) return;
    em = std::min(em, kMaxFontPixels);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(em))));
    if (f.height > 0) {
        // A positive height is the cell height, internal leading included.
        const double cell = QFontMetricsF(font).height();
        // Shrinks the em so that the cell takes the requested height: for em 20 and a measured
        // cell of 25, 20 * 20 / 25 gives 16 pixels.
        if (cell > 0) font.setPixelSize(std::max(1, static_cast<int>(std::lround(std::min(em * em / cell, kMaxFontPixels)))));
    }
    font.setWeight(static_cast<QFont::Weight>(std::clamp(f.weight == 0 ? 400 : f.weight, 1, 1000)));
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    if (f.width != 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0) {
            // Stretch is a percentage of the unstretched average: width 6 at xLen 2 against an
            // average of 10 gives 120.
            font.setStretch(std::clamp(static_cast<int>(std::lround(std::abs(f.width) * xLen * 100 / average)), 1, 4000));
        }
    }
    const QFontMetricsF metrics(font);

    // Advances along the baseline, in target pixels.
    std::vector<double> advances(static_cast<size_t>(text.size()));
    double total = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Characters beyond the end of dx fall back to the font's advance, and only these get
        // charExtra.
        double a = static_cast<size_t>(i) < dx.size() ? dx[static_cast<size_t>(i)] * xLen
                                                      : metrics.horizontalAdvance(text[i]) + s.charExtra * xLen;
        if (!std::isfinite(a)) a = 0;
        a = std::clamp(a, -kMaxDeviceCoordinate, kMaxDeviceCoordinate);
        advances[static_cast<size_t>(i)] = a;
        total += a;
    }
    double x0 = 0;
    // Centre (6) contains the right bit (2), so the whole mask is compared, and before right.
    if ((s.textAlign & kTaCenter) == kTaCenter) x0 = -total / 2;
    else if (s.textAlign & kTaRight) x0 = -total;
    double baseline = metrics.ascent();
    if ((s.textAlign & kTaBaseline) == kTaBaseline) baseline = 0;
    else if (s.textAlign & kTaBottom) baseline = -metrics.descent();

    const QPointF at = m.map(reference);
    if (std::abs(at.x()) > kMaxDeviceCoordinate || std::abs(at.y()) > kMaxDeviceCoordinate) return;
    const QPointF xAxis = m.map(QPointF(1, 0)) - origin;
    // Target y grows downwards, so y is negated to get a counterclockwise angle. Escapement is in
    // tenths of a degree: 900 adds 90.
    const double degrees = std::atan2(-xAxis.y(), xAxis.x()) * 180 / std::numbers::pi + f.escapement / 10.0;
    QTransform local;
    local.translate(at.x(), at.y());
    // Qt applies the later call first, so text turns about its reference point and then moves
    // there.
    local.rotate(-degrees);

    painter_->save();
    if (rect && (options & kEtoClipped)) {
        QPainterPath box;
        box.addRect(rect->normalized());
        // Must precede setTransform: the box is in target coordinates, and Qt maps a clip through
        // the transform current at the call.
        painter_->setClipPath(m.map(box), Qt::IntersectClip);
    }
    painter_->setTransform(local * baseTransform_);
    painter_->setRenderHint(QPainter::TextAntialiasing, true);
    painter_->setRenderHint(QPainter::Antialiasing, true);
    if (s.bkMode == OPAQUE) {
        painter_->fillRect(QRectF(x0, baseline - metrics.ascent(), total, metrics.ascent() + metrics.descent()),
                           ColorOf(s.bkColor));
    }
    painter_->setFont(font);
    painter_->setPen(ColorOf(s.textColor));
    if (dx.empty() && s.charExtra == 0) {
        painter_->drawText(QPointF(x0, baseline), text);
    } else {
        double x = x0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            painter_->drawText(QPointF(x, baseline), QString(text[i]));
            x += advances[static_cast<size_t>(i)];
        }
    }
    painter_->restore(); // back to the clip ApplyClip set
    // Converts pixels back to logical units: a total of 150 at xLen 2 advances x by 75.
    if (updateCp) state_.position = reference + QPointF(total / xLen, 0);
}

} // namespace swivex::metafile
