// EMF records (MS-EMF) onto the play device. Offsets inside a record (bitmaps, strings,
// advances) are checked against that record's declared size before they are followed.
#include <algorithm>
#include <cmath>

#include "platform/metafile/dib.h"
#include "platform/metafile/limits.h"
#include "platform/metafile/players.h"
#include "platform/metafile/record_reader.h"
#include "platform/metafile/record_types.h"
#include "platform/metafile/text_codec.h"

namespace swivex::metafile {

namespace {

QPointF ReadPointL(RecordReader& r) {
    const double x = r.I32();
    return {x, static_cast<double>(r.I32())};
}

// An inclusive-exclusive box as GDI draws it from RECTL values.
QRectF ReadRectL(RecordReader& r) {
    // Declarators in one declaration are evaluated from left to right, so the reads follow the
    // record's order. The other multi-value reads below rely on this too.
    const double l = r.I32(), t = r.I32(), rr = r.I32(), b = r.I32();
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

QPolygonF ReadPoints(RecordReader& r, uint64_t count, bool small) {
    // Checked before reserve, so that a count the record cannot hold does not lead to a huge
    // allocation.
    r.NeedItems(count, small ? 4 : 8);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(count));
    for (uint64_t i = 0; i < count; ++i) {
        if (small) {
            // Read in a statement of its own: as two arguments of one call, x and y could be read
            // in either order.
            const double x = r.I16();
            points.append(QPointF(x, r.I16()));
        } else {
            points.append(ReadPointL(r));
        }
    }
    return points;
}

// The layout is bounds, number of figures, total points, one count for each figure, then all the
// points in a row. The counts are read first because they alone tell where one figure ends and the
// next begins.
std::vector<QPolygonF> ReadPolyPoly(RecordReader& r, bool small, WorkBudget& budget) {
    r.Skip(16);
    const uint32_t polys = r.U32();
    const uint32_t total = r.U32();
    r.NeedItems(polys, 4);
    std::vector<uint32_t> counts(polys);
    // 64 bits wide, so that huge counts cannot wrap round to match the total. Counts of 3 and 4
    // need a total of exactly 7.
    uint64_t sum = 0;
    for (uint32_t& n : counts) sum += (n = r.U32());
    if (sum != total) ThrowInvalid();
    r.NeedItems(total, small ? 4 : 8);
    budget.Add(total + polys);
    std::vector<QPolygonF> out;
    out.reserve(polys);
    for (uint32_t n : counts) out.push_back(ReadPoints(r, n, small));
    return out;
}

// GDI and Qt both multiply a row vector by the matrix, so the six values go over in record order
// without transposing.
QTransform ReadXForm(RecordReader& r) {
    const double m11 = r.F32(), m12 = r.F32(), m21 = r.F32(), m22 = r.F32(), dx = r.F32(), dy = r.F32();
    return QTransform(m11, m12, m21, m22, dx, dy);
}

// RGNDATA: a header and its rectangles.
QPainterPath ReadRegionData(std::span<const uint8_t> bytes) {
    RecordReader r(bytes);
    const uint32_t headerSize = r.U32();
    r.U32(); // type
    const uint32_t count = r.U32();
    r.U32(); // size
    r.Skip(16); // bounds
    // The fields read above already take 32 bytes; a smaller header size would send the seek back
    // into them.
    if (headerSize < 32) ThrowInvalid();
    r.Seek(headerSize);
    r.NeedItems(count, 16);
    QPainterPath area;
    // Overlapping rectangles must add up to one area; the odd-even rule would cut holes where two
    // overlap. Normalizing each rectangle below gives them the same winding direction, so they
    // cannot cancel out either.
    area.setFillRule(Qt::WindingFill);
    for (uint32_t i = 0; i < count; ++i) area.addRect(ReadRectL(r).normalized());
    return area;
}

LogFont ReadFont(RecordReader& r) {
    LogFont f;
    f.height = r.I32();
    f.width = r.I32();
    f.escapement = r.I32();
    r.I32(); // orientation
    f.weight = r.I32();
    f.italic = r.U8() != 0;
    f.underline = r.U8() != 0;
    f.strikeOut = r.U8() != 0;
    f.charSet = r.U8();
    r.Skip(4);
    const auto name = r.Bytes(64);
    // Counts bytes in steps of one UTF-16 unit up to the first zero unit. A name that fills all 64
    // bytes has no terminator and is taken whole.
    size_t length = 0;
    while (length + 1 < name.size() && (name[length] | name[length + 1]) != 0) length += 2;
    f.face = DecodeUtf16(name.first(length));
    return f;
}

// A DIB given by offsets in its record; null image when it is not drawn.
struct RecordDib {
    // Views into the record's bytes, which must stay alive until the bitmap is decoded.
    std::span<const uint8_t> info, bits;
    DibHeader header;
    bool present = false;
};

// Locates the bitmap and checks its header without decoding pixels. An info size of zero means the
// record carries no bitmap, and then none of the offsets are followed.
RecordDib ReadRecordDib(const RecordReader& r, uint32_t offInfo, uint32_t cbInfo, uint32_t offBits, uint32_t cbBits,
                        DibColorUsage usage, WorkBudget& budget) {
    RecordDib dib;
    if (cbInfo == 0) return dib;
    dib.info = r.At(offInfo, cbInfo);
    dib.bits = r.At(offBits, cbBits);
    dib.header = ReadDibHeader(dib.info, usage);
    dib.present = true;
    // Charged here, before the decoding and whether or not the device is drawing, so both kinds of
    // run cost the same.
    budget.Add(DibWorkUnits(dib.header));
    return dib;
}

// Any value other than 1 is read as RGB quads.
DibColorUsage Usage(uint32_t value) { return value == 1 ? DibColorUsage::PaletteIndexes : DibColorUsage::Rgb; }

// Gives a null image without decoding when the device is not drawing or the record has no bitmap.
// Palette indexes are resolved with the palette selected at this moment, so the order of palette
// and bitmap records matters.
QImage Decode(PlayDevice& d, const RecordDib& dib, DibColorUsage usage, DibAlpha alpha) {
    if (!d.Drawing() || !dib.present) return {};
    return DecodeDib(dib.info, dib.bits, usage, d.State().palette, alpha);
}

void ExtTextOut(RecordReader& r, PlayDevice& d, bool wide, WorkBudget& budget) {
    r.Skip(16 + 12); // bounds, graphics mode, scales
    const QPointF reference = ReadPointL(r);
    const uint32_t chars = r.U32();
    const uint32_t offString = r.U32();
    const uint32_t options = r.U32();
    const QRectF rect = ReadRectL(r);
    const uint32_t offDx = r.U32();
    budget.Add(chars);
    // Computed in 64 bits, so that doubling a large character count cannot wrap to a small size
    // that would pass the range check.
    const uint64_t bytes = static_cast<uint64_t>(chars) * (wide ? 2 : 1);
    const auto string = chars == 0 ? std::span<const uint8_t>() : r.At(offString, bytes);
    const QString text = wide ? DecodeUtf16(string) : DecodeText(string, d.State().font.charSet);
    std::vector<double> dx;
    const uint64_t perChar = (options & 0x2000) ? 2 : 1; // ETO_PDY: x and y advances
    // There is one advance for each character the record declares. If decoding gives a text of
    // another length, as multi-byte character sets can, the advances would land on the wrong
    // characters, so they are left out.
    if (offDx != 0 && chars != 0 && static_cast<uint64_t>(text.size()) == chars) {
        RecordReader advances(r.At(offDx, static_cast<uint64_t>(chars) * 4 * perChar));
        for (uint32_t i = 0; i < chars; ++i) {
            dx.push_back(advances.I32());
            // The y advance is read just to reach the next pair; the device is given x advances
            // alone.
            if (perChar == 2) advances.I32();
        }
    }
    std::optional<QRectF> clip;
    // No rectangle is passed on when bit 0x100 is set or when either side is zero.
    if (!(options & 0x100) && rect.width() != 0 && rect.height() != 0) clip = rect;
    d.TextOut(reference, text, dx, options, clip);
}

struct Blt {
    QRectF dst, src;
    // The meaning depends on the record: a raster operation for BITBLT and STRETCHBLT, the blend
    // settings for ALPHABLEND, the colour to leave out for TRANSPARENTBLT.
    uint32_t rop = 0;
    RecordDib dib;
    DibColorUsage usage = DibColorUsage::Rgb;
};

// BITBLT, STRETCHBLT, ALPHABLEND, TRANSPARENTBLT share one layout.
Blt ReadBlt(RecordReader& r, uint32_t type, WorkBudget& budget) {
    Blt b;
    r.Skip(16);
    const double x = r.I32(), y = r.I32(), cx = r.I32(), cy = r.I32();
    b.rop = r.U32();
    const double xs = r.I32(), ys = r.I32();
    r.Skip(24 + 4); // source transform, source background colour
    b.usage = Usage(r.U32());
    const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
    // BITBLT does not scale and stores no source size, so the destination size stands in for it;
    // the other three types have two more fields to read.
    double cxs = cx, cys = cy;
    if (type != EMR_BITBLT) {
        cxs = r.I32();
        cys = r.I32();
    }
    b.dst = QRectF(x, y, cx, cy);
    b.src = QRectF(xs, ys, cxs, cys);
    b.dib = ReadRecordDib(r, offBmi, cbBmi, offBits, cbBits, b.usage, budget);
    return b;
}

void MakeColorTransparent(QImage& image, uint32_t colorRef) {
    // The record has red in the lowest byte while pixels have blue there, so the outer bytes
    // change places: 0x0000FF, pure red, becomes 0xFF0000.
    const uint32_t rgb = ((colorRef & 0xFF) << 16) | (colorRef & 0xFF00) | ((colorRef >> 16) & 0xFF);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The alpha byte is left out of the comparison. Writing zero clears the colour along
            // with the alpha, which premultiplied pixels need to be fully transparent.
            if ((row[x] & 0xFFFFFF) == rgb) row[x] = 0;
        }
    }
}

} // namespace

// Plays the records in order. Settings go into the device's state and created objects into a table
// by index, where later records find them, so no record can be skipped or moved without changing
// what follows. The records must lie inside file, because subspan does not check its range.
void PlayEmf(std::span<const uint8_t> file, const std::vector<MetafileRecord>& records, uint32_t objectSlots,
             PlayDevice& d, WorkBudget& budget) {
    ObjectTable objects(objectSlots);
    for (const MetafileRecord& rec : records) {
        budget.Add(1);
        // The reader covers this one record, and offsets inside the record count from its start,
        // type and size fields included.
        RecordReader r(file.subspan(rec.offset, rec.size));
        r.Skip(8);
        // Fetched anew for each record, so that after SAVEDC or RESTOREDC the settings go to the
        // state that is then current.
        DcState& s = d.State();
        switch (rec.type) {
        case EMR_POLYBEZIER:
        case EMR_POLYGON:
        case EMR_POLYLINE:
        case EMR_POLYBEZIERTO:
        case EMR_POLYLINETO:
        case EMR_POLYBEZIER16:
        case EMR_POLYGON16:
        case EMR_POLYLINE16:
        case EMR_POLYBEZIERTO16:
        case EMR_POLYLINETO16: {
            // Works because the 16-bit types are numbered after the 32-bit ones.
            const bool small = rec.type >= EMR_POLYBEZIER16;
            r.Skip(16);
            const QPolygonF points = ReadPoints(r, r.U32(), small);
            budget.Add(static_cast<uint64_t>(points.size()));
            // Both groups list the same shapes in the same order, so a constant distance maps one
            // onto the other: in MS-EMF, POLYGON16 is 86, and 86 - 83 = 3 is POLYGON.
            switch (small ? rec.type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : rec.type) {
            case EMR_POLYBEZIER: d.PolyBezier(points); break;
            case EMR_POLYGON: d.Polygons({points}); break;
            case EMR_POLYLINE: d.Polyline(points); break;
            case EMR_POLYBEZIERTO: d.PolyBezierTo(points); break;
            default: d.PolylineTo(points); break;
            }
            break;
        }
        case EMR_POLYPOLYLINE:
        case EMR_POLYPOLYLINE16: d.Polylines(ReadPolyPoly(r, rec.type == EMR_POLYPOLYLINE16, budget)); break;
        case EMR_POLYPOLYGON:
        case EMR_POLYPOLYGON16: d.Polygons(ReadPolyPoly(r, rec.type == EMR_POLYPOLYGON16, budget)); break;
        case EMR_POLYDRAW: case EMR_POLYDRAW16: {
            r.Skip(16);
            const uint32_t count = r.U32();
            const QPolygonF points = ReadPoints(r, count, rec.type == EMR_POLYDRAW16);
            // One type byte for each point, stored after all the points, so the points have to be
            // read first.
            const auto types = r.Bytes(count);
            budget.Add(count);
            d.PolyDraw(points, types);
            break;
        }
        case EMR_SETWINDOWEXTEX: d.SetWindowExt(ReadPointL(r)); break;
        case EMR_SETWINDOWORGEX: d.SetWindowOrg(ReadPointL(r)); break;
        case EMR_SETVIEWPORTEXTEX: d.SetViewportExt(ReadPointL(r)); break;
        case EMR_SETVIEWPORTORGEX: d.SetViewportOrg(ReadPointL(r)); break;
        // Playing ends here, even if more records follow.
        case EMR_EOF: return;
        case EMR_SETPIXELV: {
            // Kept apart from the call below, since the colour comes after the point in the record
            // and arguments have no fixed order.
            const QPointF p = ReadPointL(r);
            d.SetPixel(p, r.U32() & 0xFFFFFF);
            break;
        }
        case EMR_SETMAPMODE: d.SetMapMode(r.U32()); break;
        case EMR_SETBKMODE: s.bkMode = r.U32(); break;
        case EMR_SETPOLYFILLMODE: s.polyFillMode = r.U32(); break;
        case EMR_SETROP2: s.rop2 = r.U32(); break;
        case EMR_SETTEXTALIGN: s.textAlign = r.U32(); break;
        case EMR_SETTEXTCOLOR: s.textColor = r.U32() & 0xFFFFFF; break;
        case EMR_SETBKCOLOR: s.bkColor = r.U32() & 0xFFFFFF; break;
        case EMR_OFFSETCLIPRGN: d.OffsetClip(ReadPointL(r)); break;
        case EMR_MOVETOEX: d.MoveTo(ReadPointL(r)); break;
        case EMR_EXCLUDECLIPRECT: d.ExcludeClipRect(ReadRectL(r)); break;
        case EMR_INTERSECTCLIPRECT: d.IntersectClipRect(ReadRectL(r)); break;
        case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
            const double xn = r.I32(), xd = r.I32(), yn = r.I32(), yd = r.I32();
            if (rec.type == EMR_SCALEVIEWPORTEXTEX) d.ScaleViewportExt(xn, xd, yn, yd);
            else d.ScaleWindowExt(xn, xd, yn, yd);
            break;
        }
        case EMR_SAVEDC: d.SaveDC(); break;
        case EMR_RESTOREDC: d.RestoreDC(r.I32()); break;
        case EMR_SETWORLDTRANSFORM: d.SetWorldTransform(ReadXForm(r)); break;
        case EMR_MODIFYWORLDTRANSFORM: {
            // Read before the call for the same reason: the mode follows the matrix in the record.
            const QTransform t = ReadXForm(r);
            d.ModifyWorldTransform(t, r.U32());
            break;
        }
        case EMR_SELECTOBJECT: {
            const uint32_t index = r.U32();
            // The top bit marks a stock object, whose number is in the remaining bits; without it
            // the value is a slot in the object table.
            if (index & 0x80000000u) d.SelectStock(index & 0x7FFFFFFFu);
            else d.Select(objects.Get(index));
            break;
        }
        case EMR_CREATEPEN: {
            const uint32_t index = r.U32();
            LogPen pen;
            pen.style = r.U32();
            // The width is stored as a point whose x counts; the y read next is thrown away to
            // reach the colour.
            pen.width = std::abs(static_cast<double>(r.I32()));
            r.I32();
            pen.color = r.U32() & 0xFFFFFF;
            objects.Put(index, pen);
            break;
        }
        case EMR_EXTCREATEPEN: {
            const uint32_t index = r.U32();
            r.Skip(16); // a pattern bitmap for the pen: drawn with the pen's colour instead
            LogPen pen;
            pen.style = r.U32();
            pen.width = r.U32();
            r.U32(); // brush style
            pen.color = r.U32() & 0xFFFFFF;
            r.U32(); // hatch
            const uint32_t entries = r.U32();
            r.NeedItems(entries, 4);
            budget.Add(entries);
            // Dash lengths are kept as multiples of the pen width: an entry of 60 with width 20
            // becomes 3. This must be worked out before the width is set to 0 for cosmetic pens,
            // and a zero width divides by 1.
            const double unit = pen.width > 0 ? pen.width : 1;
            // At most 64 dashes are kept, though the budget above is charged for all the entries.
            for (uint32_t i = 0; i < entries && i < 64; ++i) pen.userDashes.push_back(r.U32() / unit);
            if (!(pen.style & 0x10000)) pen.width = 0; // cosmetic pens are one pixel wide
            objects.Put(index, std::move(pen));
            break;
        }
        case EMR_CREATEBRUSHINDIRECT: {
            const uint32_t index = r.U32();
            LogBrush brush;
            brush.style = r.U32();
            brush.color = r.U32() & 0xFFFFFF;
            brush.hatch = r.U32();
            if (brush.style == 3 || brush.style == 5) brush.style = 0; // patterns need a bitmap
            objects.Put(index, brush);
            break;
        }
        case EMR_CREATEMONOBRUSH: case EMR_CREATEDIBPATTERNBRUSHPT: {
            const uint32_t index = r.U32();
            const DibColorUsage usage = Usage(r.U32());
            const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
            const RecordDib dib = ReadRecordDib(r, offBmi, cbBmi, offBits, cbBits, usage, budget);
            LogBrush brush;
            brush.style = 5;
            // Decoded when the brush is created, so its colours come from the palette selected now
            // and a later palette change leaves them alone. While the device is not drawing, the
            // pattern stays a null image.
            brush.pattern = Decode(d, dib, usage, DibAlpha::Ignore);
            objects.Put(index, std::move(brush));
            break;
        }
        case EMR_DELETEOBJECT: objects.Remove(r.U32()); break;
        case EMR_ANGLEARC: {
            const QPointF centre = ReadPointL(r);
            // Radius and start angle are read ahead so that the sweep angle is the single read
            // left inside the call.
            const double radius = r.U32();
            const double start = r.F32();
            d.AngleArc(centre, radius, start, r.F32());
            break;
        }
        case EMR_ELLIPSE: d.Ellipse(ReadRectL(r)); break;
        case EMR_RECTANGLE: d.Rectangle(ReadRectL(r)); break;
        case EMR_ROUNDRECT: {
            const QRectF box = ReadRectL(r);
            const QPointF corner = ReadPointL(r);
            d.RoundRect(box, QSizeF(corner.x(), corner.y()));
            break;
        }
        case EMR_ARC: case EMR_CHORD: case EMR_PIE: case EMR_ARCTO: {
            const QRectF box = ReadRectL(r);
            const QPointF start = ReadPointL(r), end = ReadPointL(r);
            const ArcKind kind = rec.type == EMR_ARC ? ArcKind::Arc : rec.type == EMR_CHORD ? ArcKind::Chord
                               : rec.type == EMR_PIE ? ArcKind::Pie : ArcKind::ArcTo;
            d.Arc(kind, box, start, end);
            break;
        }
        case EMR_SELECTPALETTE: {
            const uint32_t index = r.U32();
            // A stock palette is ignored, which leaves the current one selected.
            if (!(index & 0x80000000u)) {
                const ObjectRef palette = objects.Get(index);
                // The slot may be empty or hold another kind of object; selecting that here would
                // change the pen, brush or font instead of the palette.
                if (palette && std::holds_alternative<LogPalette>(*palette)) d.Select(palette);
            }
            break;
        }
        case EMR_CREATEPALETTE: {
            const uint32_t index = r.U32();
            r.U16(); // version
            const uint16_t count = r.U16();
            r.NeedItems(count, 4);
            LogPalette palette;
            for (uint16_t i = 0; i < count; ++i) {
                const uint32_t red = r.U8(), green = r.U8(), blue = r.U8();
                r.U8();
                // Stored as 0xRRGGBB, the form in which the bitmap decoder looks colours up. The
                // bytes come red first here, unlike the blue-first colour tables of bitmaps.
                palette.entries.push_back((red << 16) | (green << 8) | blue);
            }
            objects.Put(index, std::move(palette));
            break;
        }
        case EMR_LINETO: d.LineTo(ReadPointL(r)); break;
        case EMR_SETARCDIRECTION: s.arcDirection = r.U32(); break;
        case EMR_BEGINPATH: d.BeginPath(); break;
        case EMR_ENDPATH: d.EndPath(); break;
        case EMR_CLOSEFIGURE: d.CloseFigure(); break;
        case EMR_FILLPATH: d.FillPath(); break;
        case EMR_STROKEANDFILLPATH: d.StrokeAndFillPath(); break;
        case EMR_STROKEPATH: d.StrokePath(); break;
        case EMR_SELECTCLIPPATH: d.SelectClipPath(static_cast<ClipMode>(r.U32())); break;
        case EMR_ABORTPATH: d.AbortPath(); break;
        case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN: {
            r.Skip(16);
            const uint32_t size = r.U32();
            ObjectRef brush;
            QSizeF frame;
            // The fields differ by type: FILLRGN and FRAMERGN name a brush, FRAMERGN adds the
            // frame's size, and the region data comes after them. Reading a field for the wrong
            // type would shift the region.
            if (rec.type == EMR_FILLRGN || rec.type == EMR_FRAMERGN) brush = objects.Get(r.U32());
            if (rec.type == EMR_FRAMERGN) {
                const QPointF extent = ReadPointL(r);
                frame = QSizeF(extent.x(), extent.y());
            }
            // These regions are in logical coordinates, so the current mapping applies to them,
            // whereas a clip region further down is in device units.
            const QPainterPath area = d.LogicalToTargetPath(ReadRegionData(r.Bytes(size)));
            // One unit for each 16 bytes, the size of one rectangle.
            budget.Add(size / 16);
            // Null when the slot is empty or holds something other than a brush, and then FILLRGN
            // and FRAMERGN draw nothing. PAINTRGN uses the selected brush instead.
            const LogBrush* b = brush ? std::get_if<LogBrush>(&*brush) : nullptr;
            if (rec.type == EMR_FILLRGN && b) d.FillRegion(area, *b);
            else if (rec.type == EMR_FRAMERGN && b) d.FrameRegion(area, *b, frame);
            else if (rec.type == EMR_INVERTRGN) d.InvertRegion(area);
            else if (rec.type == EMR_PAINTRGN) d.FillRegion(area, s.brush);
            break;
        }
        case EMR_EXTSELECTCLIPRGN: {
            const uint32_t size = r.U32();
            const uint32_t mode = r.U32();
            // Checked before the cast below, so that no value outside this range becomes a
            // ClipMode; such a record changes nothing.
            if (mode < 1 || mode > 5) break;
            budget.Add(size / 16);
            if (size == 0) {
                // Copying an empty region takes the clip away altogether; with the other modes an
                // empty region has no effect.
                if (mode == 5) d.SelectClip(std::nullopt, ClipMode::Copy);
                break;
            }
            d.SelectClip(d.DeviceToTargetPath(ReadRegionData(r.Bytes(size))), static_cast<ClipMode>(mode));
            break;
        }
        case EMR_BITBLT: case EMR_STRETCHBLT: case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: {
            Blt b = ReadBlt(r, rec.type, budget);
            // BITBLT and STRETCHBLT without a bitmap still paint, using just the brush and the
            // destination. The two other types need a source and are passed over.
            if (!b.dib.present) {
                if (rec.type == EMR_BITBLT || rec.type == EMR_STRETCHBLT) d.PatBlt(b.dst, b.rop);
                break;
            }
            if (rec.type == EMR_ALPHABLEND) {
                // The settings are packed into rop: 0x01800000 means the pixels have alpha of
                // their own, from the top byte, and the whole picture is blended at 0x80 = 128,
                // from the byte below it.
                const bool sourceAlpha = ((b.rop >> 24) & 0xFF) == 1; // AC_SRC_ALPHA
                QImage image = Decode(d, b.dib, b.usage, sourceAlpha ? DibAlpha::Use : DibAlpha::Ignore);
                d.AlphaBlend(b.dst, image, b.src, static_cast<uint8_t>((b.rop >> 16) & 0xFF));
            } else if (rec.type == EMR_TRANSPARENTBLT) {
                QImage image = Decode(d, b.dib, b.usage, DibAlpha::Ignore);
                // The colour is matched after decoding without alpha, when pixels still have their
                // full colour values; matched pixels then let the destination show through.
                if (!image.isNull()) MakeColorTransparent(image, b.rop);
                // A plain copy, as rop holds a colour here and not a raster operation.
                d.Blit(b.dst, image, b.src, 0x00CC0020);
            } else {
                d.Blit(b.dst, Decode(d, b.dib, b.usage, DibAlpha::Ignore), b.src, b.rop);
            }
            break;
        }
        case EMR_SETDIBITSTODEVICE: case EMR_STRETCHDIBITS: {
            r.Skip(16);
            const double x = r.I32(), y = r.I32(), xs = r.I32(), ys = r.I32(), cxs = r.I32(), cys = r.I32();
            const uint32_t offBmi = r.U32(), cbBmi = r.U32(), offBits = r.U32(), cbBits = r.U32();
            const DibColorUsage usage = Usage(r.U32());
            uint32_t rop = 0x00CC0020;
            // SETDIBITSTODEVICE has no raster operation and no destination size, so it copies at
            // the source's size; STRETCHDIBITS overrides all three values.
            double cx = cxs, cy = cys;
            if (rec.type == EMR_STRETCHDIBITS) {
                rop = r.U32();
                cx = r.I32();
                cy = r.I32();
            }
            const RecordDib dib = ReadRecordDib(r, offBmi, cbBmi, offBits, cbBits, usage, budget);
            if (!dib.present) {
                d.PatBlt(QRectF(x, y, cx, cy), rop);
                break;
            }
            // The source rectangle of a bottom-up DIB counts rows from the bottom.
            QRectF src(xs, ys, cxs, cys);
            // Decoded images have their top row first, so the rectangle is flipped: with height
            // 100, ys 10 and cys 20 its top moves to 70. Top-down bitmaps already count from the
            // top.
            if (!dib.header.topDown) src.moveTop(static_cast<double>(dib.header.height) - ys - cys);
            d.Blit(QRectF(x, y, cx, cy), Decode(d, dib, usage, DibAlpha::Ignore), src, rop);
            break;
        }
        case EMR_EXTCREATEFONTINDIRECTW: {
            const uint32_t index = r.U32();
            objects.Put(index, ReadFont(r));
            break;
        }
        case EMR_EXTTEXTOUTA:
        case EMR_EXTTEXTOUTW: ExtTextOut(r, d, rec.type == EMR_EXTTEXTOUTW, budget); break;
        // Skipping needs no further step, since the next record gets a reader of its own.
        default: break; // comments, colour management, palettes, OpenGL, ...
        }
    }
}

} // namespace swivex::metafile
