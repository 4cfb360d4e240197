// WMF records (MS-WMF) onto the play device. Parameters of most records come in reverse
// order (y before x, bottom before top). Each record is read through its own reader, so no
// parameter is taken from beyond the record's declared size.
#include <algorithm>

#include "platform/metafile/dib.h"
#include "platform/metafile/players.h"
#include "platform/metafile/record_reader.h"
#include "platform/metafile/record_types.h"
#include "platform/metafile/text_codec.h"

namespace swivex::metafile {

namespace {

// The record stores y first. It goes into a local because the braces evaluate left to right and
// would otherwise read x from y's place.
QPointF ReadPointYX(RecordReader& r) {
    const double y = r.I16();
    return {static_cast<double>(r.I16()), y};
}

// Declarators in one declaration are evaluated in order, so the four reads follow the record:
// bottom, right, top, left. The result is not normalized; a right edge below the left one gives a
// negative width.
QRectF ReadRectBRTL(RecordReader& r) {
    const double b = r.I16(), rr = r.I16(), t = r.I16(), l = r.I16();
    return QRectF(QPointF(l, t), QPointF(rr, b));
}

// Unlike ReadPointYX, these points are stored x before y. The count is held against the record, at
// 4 bytes a point, before it sizes the reservation.
QPolygonF ReadPoints(RecordReader& r, uint64_t count) {
    r.NeedItems(count, 4);
    QPolygonF points;
    points.reserve(static_cast<qsizetype>(count));
    for (uint64_t i = 0; i < count; ++i) {
        const double x = r.I16();
        points.append(QPointF(x, r.I16()));
    }
    return points;
}

// Fields are read strictly in record order, so values without use are still read to advance the
// reader. The character set has to be known before the face name, because it selects the code page
// that name is decoded with.
LogFont ReadFont(RecordReader& r) {
    LogFont f;
    f.height = r.I16();
    f.width = r.I16();
    f.escapement = r.I16();
    r.I16(); // orientation
    f.weight = r.I16();
    f.italic = r.U8() != 0;
    f.underline = r.U8() != 0;
    f.strikeOut = r.U8() != 0;
    f.charSet = r.U8();
    r.Skip(4); // precisions, quality, pitch and family
    // The face name runs to its terminating zero or to the end of the record (32 at most).
    const auto name = r.Bytes(std::min<uint64_t>(r.Remaining(), 32));
    size_t length = 0;
    while (length < name.size() && name[length] != 0) ++length;
    f.face = DecodeText(name.first(length), f.charSet);
    return f;
}

// Each scan is a count of edges, a top, a bottom, the left and right edges in pairs, and the count
// again. A scan with count 4, top 10, bottom 20 and edges 0, 5, 8, 12 adds two rectangles from y
// 10 to 20: x 0 to 5 and x 8 to 12.
LogRegion ReadRegion(RecordReader& r) {
    r.Skip(2 + 2 + 4 + 2); // next in chain, object type, object count, region size
    const uint16_t scans = r.U16();
    r.Skip(2 + 8); // largest scan, bounding rectangle
    LogRegion region;
    for (uint32_t i = 0; i < scans; ++i) {
        const uint16_t count = r.U16();
        const double top = r.I16(), bottom = r.I16();
        r.NeedItems(count / 2, 4);
        for (uint32_t k = 0; k < count / 2u; ++k) {
            const double left = r.I16(), right = r.I16();
            region.area.addRect(QRectF(QPointF(left, top), QPointF(right, bottom)).normalized());
        }
        r.U16(); // count again
    }
    // The rectangles are normalized and so all run the same way round; with winding fill,
    // overlapping ones unite, where the odd-even rule would cut holes.
    region.area.setFillRule(Qt::WindingFill);
    return region;
}

// Bits of a blit: the destination's logical rectangle, the source rectangle, the DIB.
void DrawDib(PlayDevice& d, QRectF dst, QRectF src, std::span<const uint8_t> packed, DibColorUsage usage,
             uint32_t rop, bool bottomLeftSource, WorkBudget& budget) {
    const PackedDib dib = SplitPackedDib(packed, usage);
    const DibHeader h = ReadDibHeader(dib.info, usage);
    // The work is charged from the header alone, before any pixel is decoded and also when the
    // device is not drawing, so both kinds of pass count the same units for this bitmap.
    budget.Add(DibWorkUnits(h));
    // The source top is counted from the bottom row here, while Blit is given it from the top. For
    // a height of 100, a source top of 10 and a source height of 30, the new top is 100 - 10 - 30
    // = 60.
    if (bottomLeftSource && !h.topDown) src.moveTop(static_cast<double>(h.height) - src.top() - src.height());
    if (!d.Drawing()) return;
    d.Blit(dst, DecodeDib(dib.info, dib.bits, usage, d.State().palette, DibAlpha::Ignore), src, rop);
}

// True when the record carries no bitmap (the size of the short form of the blit records).
bool WithoutBitmap(const MetafileRecord& rec) { return rec.size / 2 == ((rec.type >> 8) + 3u); }

} // namespace

// Plays the records in their given order. The object table lives for the whole run: create records
// fill slots, and later select, delete and region records name them by index, so skipping a create
// record would shift the objects after it. The budget is charged one unit per record, plus more
// for text, points and bitmaps.
void PlayWmf(std::span<const uint8_t> file, const std::vector<MetafileRecord>& records, uint32_t objectSlots,
             PlayDevice& d, WorkBudget& budget) {
    ObjectTable objects(objectSlots);
    for (const MetafileRecord& rec : records) {
        budget.Add(1);
        RecordReader r(file.subspan(rec.offset, rec.size));
        // The record header: a 4-byte size and the 2-byte type, which is already in rec.type.
        r.Skip(6);
        // Fetched anew for each record, so no reference is carried over a SaveDC or RestoreDC.
        DcState& s = d.State();
        switch (rec.type) {
        case META_SETBKCOLOR: s.bkColor = r.U32() & 0xFFFFFF; break;
        case META_SETBKMODE: s.bkMode = r.U16(); break;
        case META_SETMAPMODE: r.U16(); break; // mapping mode: the window always maps onto the target
        case META_SETROP2: s.rop2 = r.U16(); break;
        case META_SETPOLYFILLMODE: s.polyFillMode = r.U16(); break;
        case META_SETTEXTCHAREXTRA: s.charExtra = r.I16(); break;
        case META_SETTEXTCOLOR: s.textColor = r.U32() & 0xFFFFFF; break;
        case META_SETWINDOWORG: d.SetWindowOrg(ReadPointYX(r)); break;
        case META_SETWINDOWEXT: d.SetWindowExt(ReadPointYX(r)); break;
        case META_SETVIEWPORTORG: d.SetViewportOrg(ReadPointYX(r)); break;
        case META_SETVIEWPORTEXT: d.SetViewportExt(ReadPointYX(r)); break;
        case META_OFFSETWINDOWORG: d.SetWindowOrg(s.windowOrg + ReadPointYX(r)); break;
        case META_OFFSETVIEWPORTORG: d.SetViewportOrg(s.viewportOrg + ReadPointYX(r)); break;
        case META_SCALEWINDOWEXT: case META_SCALEVIEWPORTEXT: {
            // Each denominator precedes its numerator, and y precedes x, while the scale calls
            // take x first and the numerator first.
            const double yd = r.I16(), yn = r.I16(), xd = r.I16(), xn = r.I16();
            if (rec.type == META_SCALEWINDOWEXT) d.ScaleWindowExt(xn, xd, yn, yd);
            else d.ScaleViewportExt(xn, xd, yn, yd);
            break;
        }
        case META_LINETO: d.LineTo(ReadPointYX(r)); break;
        case META_MOVETO: d.MoveTo(ReadPointYX(r)); break;
        case META_EXCLUDECLIPRECT: d.ExcludeClipRect(ReadRectBRTL(r)); break;
        case META_INTERSECTCLIPRECT: d.IntersectClipRect(ReadRectBRTL(r)); break;
        case META_OFFSETCLIPRGN: d.OffsetClip(ReadPointYX(r)); break;
        case META_ARC: case META_PIE: case META_CHORD: {
            // The end point is stored before the start point, and both come before the box;
            // swapping the two would draw the complementary part of the ellipse.
            const QPointF end = ReadPointYX(r), start = ReadPointYX(r);
            const QRectF box = ReadRectBRTL(r);
            d.Arc(rec.type == META_ARC ? ArcKind::Arc : rec.type == META_PIE ? ArcKind::Pie : ArcKind::Chord, box, start, end);
            break;
        }
        case META_ELLIPSE: d.Ellipse(ReadRectBRTL(r)); break;
        case META_RECTANGLE: d.Rectangle(ReadRectBRTL(r)); break;
        case META_ROUNDRECT: {
            // The corner size precedes the rectangle, height first, so it has to be read before
            // ReadRectBRTL moves the reader on.
            const double h = r.I16(), w = r.I16();
            d.RoundRect(ReadRectBRTL(r), QSizeF(w, h));
            break;
        }
        case META_PATBLT: {
            const uint32_t rop = r.U32();
            const double h = r.I16(), w = r.I16();
            const QPointF at = ReadPointYX(r);
            d.PatBlt(QRectF(at, QSizeF(w, h)), rop);
            break;
        }
        case META_SAVEDC: d.SaveDC(); break;
        case META_RESTOREDC: d.RestoreDC(r.I16()); break;
        case META_SETPIXEL: {
            const uint32_t color = r.U32() & 0xFFFFFF;
            d.SetPixel(ReadPointYX(r), color);
            break;
        }
        case META_TEXTOUT: {
            const uint16_t length = r.U16();
            const auto bytes = r.Bytes(length);
            // Text is padded to a whole word and the position follows it: after 5 bytes one more
            // is skipped, or the point would be read one byte off.
            r.Skip(length & 1);
            budget.Add(length);
            d.TextOut(ReadPointYX(r), DecodeText(bytes, s.font.charSet), {}, 0, std::nullopt);
            break;
        }
        case META_EXTTEXTOUT: {
            const QPointF at = ReadPointYX(r);
            const uint16_t length = r.U16(), options = r.U16();
            std::optional<QRectF> rect;
            // The rectangle is present only when one of these two option bits is set; reading it
            // otherwise would swallow text. Its order is left, top, right, bottom, unlike the
            // other rectangles of this format.
            if (options & 0x0006) {
                const double l = r.I16(), t = r.I16(), rr = r.I16(), b = r.I16();
                rect = QRectF(QPointF(l, t), QPointF(rr, b));
            }
            const auto bytes = r.Bytes(length);
            // Nothing has to follow the text here, so the pad byte may be absent at the end of the
            // record; the skip is limited to what remains.
            r.Skip(std::min<uint64_t>(length & 1, r.Remaining()));
            std::vector<double> dx;
            // Advances are optional: one per byte when present (DBCS text has one per byte too).
            if (r.HasItems(length, 2) && length > 0) {
                for (uint16_t i = 0; i < length; ++i) dx.push_back(r.I16());
            }
            budget.Add(length);
            const QString text = DecodeText(bytes, s.font.charSet);
            // Advances are per byte but are used per UTF-16 unit. When the numbers differ they
            // cannot be paired: 4 bytes of CP932 that decode to 2 characters come with 4 advances,
            // and all of them are dropped.
            if (static_cast<size_t>(text.size()) != dx.size()) dx.clear();
            d.TextOut(at, text, dx, options, rect);
            break;
        }
        case META_POLYGON: case META_POLYLINE: {
            const QPolygonF points = ReadPoints(r, r.U16());
            budget.Add(static_cast<uint64_t>(points.size()));
            if (rec.type == META_POLYGON) d.Polygons({points});
            else d.Polyline(points);
            break;
        }
        case META_POLYPOLYGON: {
            // The sizes of all polygons come first, then all their points in one run. Sizes 3 and
            // 4 make a total of 7 points, or 28 bytes, which is checked and charged before any
            // polygon is built.
            const uint16_t count = r.U16();
            r.NeedItems(count, 2);
            std::vector<uint16_t> sizes(count);
            uint64_t total = 0;
            for (uint16_t& n : sizes) total += (n = r.U16());
            r.NeedItems(total, 4);
            budget.Add(total);
            std::vector<QPolygonF> polygons;
            for (uint16_t n : sizes) polygons.push_back(ReadPoints(r, n));
            d.Polygons(polygons);
            break;
        }
        case META_SELECTOBJECT: {
            const uint16_t index = r.U16();
            const ObjectRef object = objects.Get(index);
            // A region is not kept as a selected object: selecting one replaces the clip. Its path
            // is converted with the mapping in force at this record.
            if (object && std::holds_alternative<LogRegion>(*object)) {
                d.SelectClip(d.LogicalToTargetPath(std::get<LogRegion>(*object).area), ClipMode::Copy);
            } else {
                d.Select(object);
            }
            break;
        }
        case META_DELETEOBJECT: objects.Remove(r.U16()); break;
        // Unlike in META_SELECTOBJECT, a slot that is empty or holds another kind of object still
        // changes the clip: it is set with no path.
        case META_SELECTCLIPREGION: {
            const ObjectRef object = objects.Get(r.U16());
            if (object && std::holds_alternative<LogRegion>(*object)) {
                d.SelectClip(d.LogicalToTargetPath(std::get<LogRegion>(*object).area), ClipMode::Copy);
            } else {
                d.SelectClip(std::nullopt, ClipMode::Copy);
            }
            break;
        }
        // The four records share the leading region index. Painting uses the current brush and
        // inverting none; filling and framing name a brush slot of their own, and framing adds the
        // frame's height and width. A slot of the wrong kind makes the record do nothing.
        case META_FILLREGION: case META_FRAMEREGION: case META_PAINTREGION: case META_INVERTREGION: {
            const ObjectRef region = objects.Get(r.U16());
            if (!region || !std::holds_alternative<LogRegion>(*region)) break;
            const QPainterPath area = d.LogicalToTargetPath(std::get<LogRegion>(*region).area);
            if (rec.type == META_PAINTREGION) {
                d.FillRegion(area, s.brush);
            } else if (rec.type == META_INVERTREGION) {
                d.InvertRegion(area);
            } else {
                const ObjectRef brush = objects.Get(r.U16());
                if (!brush || !std::holds_alternative<LogBrush>(*brush)) break;
                if (rec.type == META_FILLREGION) {
                    d.FillRegion(area, std::get<LogBrush>(*brush));
                } else {
                    const double h = r.I16(), w = r.I16();
                    d.FrameRegion(area, std::get<LogBrush>(*brush), QSizeF(w, h));
                }
            }
            break;
        }
        case META_SETTEXTALIGN: s.textAlign = r.U16(); break;
        case META_CREATEPENINDIRECT: {
            LogPen pen;
            pen.style = r.U16();
            pen.width = r.I16();
            // The pen width is stored as a point; only x counts, but y must be read to reach the
            // colour.
            r.I16();
            pen.color = r.U32() & 0xFFFFFF;
            pen.width = std::abs(pen.width);
            // Create records carry no index: the object goes to the lowest free slot, and later
            // records count on that numbering.
            objects.AddLowest(pen);
            break;
        }
        case META_CREATEBRUSHINDIRECT: {
            LogBrush brush;
            brush.style = r.U16();
            brush.color = r.U32() & 0xFFFFFF;
            brush.hatch = r.U16();
            objects.AddLowest(brush);
            break;
        }
        case META_CREATEFONTINDIRECT: objects.AddLowest(ReadFont(r)); break;
        case META_CREATEREGION: objects.AddLowest(ReadRegion(r)); break;
        case META_CREATEPALETTE: {
            LogPalette palette;
            r.U16(); // start
            const uint16_t count = r.U16();
            r.NeedItems(count, 4);
            for (uint16_t i = 0; i < count; ++i) {
                // The bytes are packed with red highest: 0x12, 0x34, 0x56 become 0x123456. The
                // fourth byte of the entry is read only to reach the next one.
                const uint32_t red = r.U8(), green = r.U8(), blue = r.U8();
                r.U8();
                palette.entries.push_back((red << 16) | (green << 8) | blue);
            }
            objects.AddLowest(std::move(palette));
            break;
        }
        case META_DIBCREATEPATTERNBRUSH: {
            const uint16_t style = r.U16();
            const auto usage = r.U16() == 1 ? DibColorUsage::PaletteIndexes : DibColorUsage::Rgb;
            LogBrush brush;
            brush.style = style == 3 ? 1 : 5; // BS_PATTERN carries a device-dependent bitmap
            if (style != 3) {
                const PackedDib dib = SplitPackedDib(r.Bytes(r.Remaining()), usage);
                // The bitmap is decoded with the palette selected now, not the one at the time the
                // brush is used. Without drawing the pattern stays empty, yet the brush is still
                // added below so the slots agree.
                if (d.Drawing()) brush.pattern = DecodeDib(dib.info, dib.bits, usage, s.palette, DibAlpha::Ignore);
            }
            objects.AddLowest(std::move(brush));
            break;
        }
        case META_CREATEPATTERNBRUSH:
            // A device-dependent pattern: nothing to draw it with.
            objects.AddLowest(LogBrush{BS_NULL, 0, 0, {}, false});
            break;
        case META_SELECTPALETTE: {
            const ObjectRef palette = objects.Get(r.U16());
            // Any other content of the slot leaves the current palette selected.
            if (palette && std::holds_alternative<LogPalette>(*palette)) d.Select(palette);
            break;
        }
        case META_DIBBITBLT:
        case META_DIBSTRETCHBLT:
        case META_STRETCHDIB:
        case META_BITBLT:
        case META_STRETCHBLT: {
            // The five records share one layout with optional parts: a usage word only in
            // META_STRETCHDIB, a source size only in the stretching forms, and an extra word
            // before the destination size in the form without a bitmap.
            const uint32_t rop = r.U32();
            DibColorUsage usage = DibColorUsage::Rgb;
            if (rec.type == META_STRETCHDIB) usage = r.U16() == 1 ? DibColorUsage::PaletteIndexes : DibColorUsage::Rgb;
            double sh = 0, sw = 0;
            const bool stretch = rec.type != META_DIBBITBLT && rec.type != META_BITBLT;
            if (stretch) {
                sh = r.I16();
                sw = r.I16();
            }
            const QPointF src = ReadPointYX(r);
            // The high byte of the type gives the parameter words of the short form, and the
            // header adds 3. META_DIBBITBLT is 0x0940, so 9 + 3 = 12 words, or 24 bytes, means no
            // bitmap follows.
            const bool bare = rec.type != META_STRETCHDIB && WithoutBitmap(rec);
            if (bare) r.U16();
            const double dh = r.I16(), dw = r.I16();
            const QPointF dst = ReadPointYX(r);
            // Without a source size of its own the record copies one to one, so the destination
            // size is used for both.
            if (!stretch) {
                sw = dw;
                sh = dh;
            }
            if (bare) {
                d.PatBlt(QRectF(dst, QSizeF(dw, dh)), rop);
            } else if (rec.type == META_BITBLT || rec.type == META_STRETCHBLT) {
                break; // a device-dependent bitmap: nothing to draw it with
            } else {
                // Only META_STRETCHDIB asks DrawDib to count the source from the bottom; the other
                // two pass their source top through unchanged.
                DrawDib(d, QRectF(dst, QSizeF(dw, dh)), QRectF(src, QSizeF(sw, sh)), r.Bytes(r.Remaining()), usage, rop,
                        rec.type == META_STRETCHDIB, budget);
            }
            break;
        }
        case META_SETDIBTODEV: {
            const auto usage = r.U16() == 1 ? DibColorUsage::PaletteIndexes : DibColorUsage::Rgb;
            r.U16(); // scan count
            r.U16(); // start scan
            const QPointF src = ReadPointYX(r);
            // One size serves both rectangles, so this record never scales, and the raster
            // operation is fixed because the record has none.
            const double h = r.I16(), w = r.I16();
            const QPointF dst = ReadPointYX(r);
            DrawDib(d, QRectF(dst, QSizeF(w, h)), QRectF(src, QSizeF(w, h)), r.Bytes(r.Remaining()), usage, 0x00CC0020,
                    true, budget);
            break;
        }
        default: break; // not drawn here: escapes, palettes animation, flood fills, ...
        }
    }
}

} // namespace swivex::metafile
