/*
 * Turns file bytes into a checked document and replays it. ParseMetafile copies the bytes, picks
 * the format from the leading bytes, lets MetafileLayout read the header and cut the rest into
 * records, then runs PlayOn without a painter. Play goes through the same PlayOn with a painter,
 * so loading and drawing share one decoder and one work limit. The layout step has to come first,
 * because PlayOn divides by the sides of picture_ for an EMF.
 */
#include "platform/metafile/metafile_document.h"

#include <cmath>

#include "platform/errors.h"
#include "platform/metafile/limits.h"
#include "platform/metafile/players.h"
#include "platform/metafile/record_reader.h"
#include "platform/metafile/record_types.h"

namespace swivex {

namespace metafile {

[[noreturn]] void ThrowInvalid() { throw EInvalidGraphic("Metafile is not valid"); }

// The test follows the addition, so a total of exactly 64,000,000 units passes and one more
// throws.
void WorkBudget::Add(uint64_t units) {
    used_ += units;
    if (used_ > kMaxWorkUnits) ThrowInvalid();
}

} // namespace metafile

using metafile::RecordReader;
using metafile::ThrowInvalid;
using metafile::DISKMETAFILE;
using metafile::EMR_EOF;
using metafile::EMR_HEADER;
using metafile::META_EOF;
using metafile::META_SETWINDOWEXT;
using metafile::META_SETWINDOWORG;
using metafile::MEMORYMETAFILE;

namespace {

constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr uint32_t kEmfSignature = 0x464D4520;
constexpr double kPixelsPerInch = 96;
constexpr double kConventionSidePixels = 1024;

// The half-pixel margins match the rounding done later: 0.5 becomes 1 and 16384.4 becomes 16384,
// so an accepted side ends up between 1 and 16384.
bool SaneSide(double pixels) { return std::isfinite(pixels) && pixels >= 0.5 && pixels < metafile::kMaxPictureSidePixels + 0.5; }

} // namespace

// Reads the headers and the record framing of both formats into a document.
struct MetafileLayout {
    static void Wmf(MetafileDocument& doc);
    static void Emf(MetafileDocument& doc);
};

void MetafileLayout::Wmf(MetafileDocument& doc) {
    RecordReader r(doc.bytes_);
    std::optional<QRectF> box;
    double inch = 0;
    if (r.Size() >= 4 && r.U32() == kPlaceableKey) {
        r.U16(); // handle
        const double l = r.I16(), t = r.I16(), rr = r.I16(), b = r.I16();
        inch = r.U16();
        r.Skip(4 + 2); // reserved, checksum
        // Swapped corners keep their negative width or height, so the orientation reaches the
        // player; only the pixel size below takes absolute values.
        box = QRectF(QPointF(l, t), QPointF(rr, b));
    } else {
        // Without the key these bytes already belong to the standard header, so reading starts
        // again.
        r.Seek(0);
    }
    const uint16_t type = r.U16();
    const uint16_t headerWords = r.U16();
    // The fields read from type to members make 18 bytes, the nine words demanded here.
    if ((type != MEMORYMETAFILE && type != DISKMETAFILE) || headerWords != 9) ThrowInvalid();
    r.U16(); // version
    r.U32(); // size in words: the bytes that are really there decide
    const uint16_t objects = r.U16();
    r.U32(); // largest record
    r.U16(); // members
    doc.objectSlots_ = objects;
    std::optional<QPointF> windowOrg, windowExt;
    while (r.Remaining() >= 6) {
        const uint64_t offset = r.Position();
        const uint64_t words = r.U32();
        const uint16_t function = r.U16();
        // Three words are the record's own size and function fields. A size of zero would also
        // seek back to the same offset and loop forever.
        if (words < 3 || words > r.Size() / 2 || !RecordReader::Fits(offset, words * 2, r.Size())) ThrowInvalid();
        r.Seek(offset + words * 2);
        if (function == META_EOF) break;
        doc.records_.push_back({offset, words * 2, function});
        if ((function == META_SETWINDOWORG || function == META_SETWINDOWEXT) && words >= 5) {
            RecordReader p(r.At(offset + 6, 4));
            // Parameters are stored with y before x. Five words are the least that hold both:
            // three of header and two of parameters.
            const double y = p.I16(), x = p.I16();
            auto& slot = function == META_SETWINDOWORG ? windowOrg : windowExt;
            // Only the first origin and the first extent decide the size; later ones are ignored
            // here.
            if (!slot) slot = QPointF(x, y);
        }
    }
    double w = 0, h = 0;
    if (box && inch > 0 && box->width() != 0 && box->height() != 0) {
        doc.picture_ = *box;
        // A box 2540 units wide at 1270 units per inch is two inches, so 192 pixels.
        w = std::abs(box->width()) * kPixelsPerInch / inch;
        h = std::abs(box->height()) * kPixelsPerInch / inch;
    } else if (windowExt && windowExt->x() != 0 && windowExt->y() != 0) {
        const QPointF org = windowOrg.value_or(QPointF(0, 0));
        doc.picture_ = QRectF(org, QSizeF(windowExt->x(), windowExt->y()));
        w = std::abs(windowExt->x());
        h = std::abs(windowExt->y());
        const double longer = std::max(w, h);
        // An extent of 4096 by 2048 becomes 1024 by 512. picture_ keeps the unscaled extent, since
        // it describes logical units, not pixels.
        if (longer > kConventionSidePixels) {
            w = w * kConventionSidePixels / longer;
            h = h * kConventionSidePixels / longer;
        }
    }
    // Both sides are still 0 when neither a box nor a window extent was usable, so such a file is
    // refused here.
    if (!SaneSide(w) || !SaneSide(h)) ThrowInvalid();
    doc.width_ = std::max(1, static_cast<int32_t>(std::lround(w)));
    doc.height_ = std::max(1, static_cast<int32_t>(std::lround(h)));
}

void MetafileLayout::Emf(MetafileDocument& doc) {
    RecordReader r(doc.bytes_);
    if (r.U32() != EMR_HEADER) ThrowInvalid();
    const uint32_t headerSize = r.U32();
    const double bl = r.I32(), bt = r.I32(), br = r.I32(), bb = r.I32();
    const double fl = r.I32(), ft = r.I32(), fr = r.I32(), fb = r.I32();
    if (r.U32() != kEmfSignature) ThrowInvalid();
    r.Skip(4 + 4 + 4); // version, bytes, records
    doc.objectSlots_ = r.U16();
    r.Skip(2 + 4 + 4 + 4); // reserved, description, palette entries
    const double devX = r.I32(), devY = r.I32(), mmX = r.I32(), mmY = r.I32();
    // The fixed fields read above take 88 bytes. A longer header is accepted, and the later seek
    // to headerSize passes over its extra part.
    if (headerSize < 88 || headerSize % 4 != 0 || headerSize > r.Size()) ThrowInvalid();
    doc.pixelsPerMm_ = (devX > 0 && devY > 0 && mmX > 0 && mmY > 0) ? QPointF(devX / mmX, devY / mmY)
                                                                      : QPointF(kPixelsPerInch / 25.4, kPixelsPerInch / 25.4);
    // Frame in 0.01 mm; the picture is that rectangle on the reference device.
    const double fw = (fr - fl) * kPixelsPerInch / 2540, fh = (fb - ft) * kPixelsPerInch / 2540;
    double w = 0, h = 0;
    // Two sizes come from one frame: 25400 units are 254 mm, which is 960 pixels at 96 per inch,
    // while at 4 device pixels per mm picture_ is 1016 wide.
    if (fr > fl && fb > ft && SaneSide(fw) && SaneSide(fh)) {
        w = fw;
        h = fh;
        doc.picture_ = QRectF(QPointF(fl * doc.pixelsPerMm_.x() / 100, ft * doc.pixelsPerMm_.y() / 100),
                              QPointF(fr * doc.pixelsPerMm_.x() / 100, fb * doc.pixelsPerMm_.y() / 100));
    } else {
        // Bounds are inclusive device pixels.
        w = br - bl + 1;
        h = bb - bt + 1;
        doc.picture_ = QRectF(QPointF(bl, bt), QPointF(br + 1, bb + 1));
    }
    if (!SaneSide(w) || !SaneSide(h)) ThrowInvalid();
    doc.width_ = std::max(1, static_cast<int32_t>(std::lround(w)));
    doc.height_ = std::max(1, static_cast<int32_t>(std::lround(h)));

    r.Seek(headerSize);
    bool ended = false;
    while (r.Remaining() >= 8) {
        const uint64_t offset = r.Position();
        const uint32_t type = r.U32();
        const uint64_t size = r.U32();
        if (size < 8 || !RecordReader::Fits(offset, size, r.Size())) ThrowInvalid();
        r.Seek(offset + size);
        doc.records_.push_back({offset, size, type});
        if (type == EMR_EOF) {
            ended = true;
            break;
        }
    }
    // After EMR_EOF trailing bytes are ignored. Without it the records must end exactly at the end
    // of the file, so one to seven bytes left over refuse it.
    if (!ended && r.Remaining() != 0) ThrowInvalid();
}

std::shared_ptr<const MetafileDocument> ParseMetafile(std::span<const uint8_t> bytes) {
    // The constructor is private, which rules out std::make_shared; this function is a friend and
    // can call new itself.
    std::shared_ptr<MetafileDocument> doc(new MetafileDocument());
    doc->bytes_.assign(bytes.begin(), bytes.end());
    // The first four bytes alone separate the formats when a WMF starts with type 1: its third
    // byte is 9, the header size in words. The length test must come first, as it guards the
    // indexing up to byte 43.
    const bool emf = bytes.size() >= 44 && bytes[0] == 1 && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 &&
                     bytes[40] == 0x20 && bytes[41] == 0x45 && bytes[42] == 0x4D && bytes[43] == 0x46;
    doc->kind_ = emf ? MetafileKind::Emf : MetafileKind::Wmf;
    if (emf) MetafileLayout::Emf(*doc);
    else MetafileLayout::Wmf(*doc);
    // Every record is decoded once without drawing: a broken one refuses the whole file.
    doc->PlayOn(nullptr, QRectF(0, 0, doc->width_, doc->height_));
    return doc;
}

void MetafileDocument::Play(QPainter& painter, const QRectF& target) const {
    if (!painter.isActive() || target.width() == 0 || target.height() == 0) return;
    try {
        PlayOn(&painter, target);
    } catch (const EInvalidGraphic&) {
        // The load decoded every record already; nothing is left to fail here.
    }
}

void MetafileDocument::PlayOn(QPainter* painter, const QRectF& target) const {
    metafile::DeviceSetup setup;
    setup.painter = painter;
    setup.target = target;
    setup.pixelsPerMm = pixelsPerMm_;
    setup.initialWindow = picture_;
    if (kind_ == MetafileKind::Wmf) {
        setup.pageMode = metafile::PageMode::WindowToTarget;
    } else {
        setup.pageMode = metafile::PageMode::MappingMode;
        // Maps picture_ onto target. For a picture at left 10, 200 wide, and a target at left 0,
        // 100 wide, the scale is 0.5 and the shift -5, so 10 lands on 0 and 210 on 100.
        setup.deviceToTarget = QTransform(target.width() / picture_.width(), 0, 0, target.height() / picture_.height(),
                                          target.left() - picture_.left() * target.width() / picture_.width(),
                                          target.top() - picture_.top() * target.height() / picture_.height());
    }
    // The device's destructor restores the painter, so its settings come back even when a player
    // throws. The budget is new for each play, so repeated drawing does not add up.
    metafile::PlayDevice device(setup);
    metafile::WorkBudget budget;
    if (kind_ == MetafileKind::Wmf) metafile::PlayWmf(bytes_, records_, objectSlots_, device, budget);
    else metafile::PlayEmf(bytes_, records_, objectSlots_, device, budget);
}

} // namespace swivex
