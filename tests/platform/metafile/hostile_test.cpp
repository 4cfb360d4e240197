// Hostile files: counts that overflow, offsets past the end, huge bitmaps, deep save
// stacks, objects outside the table. Each is refused with the metafile's message, or loads
// with the harmful record skipped and plays without harm.
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/metafile/metafile_builder.h"
#include "platform/errors.h"

namespace swivex {
namespace {

using test::Bytes;
using test::EmfBuilder;
using test::WmfBuilder;

// Refused means ParseMetafile throws EInvalidGraphic; Loads means it returns a document, which is
// then also played.
enum class Outcome { Refused, Loads };

struct HostileCase {
    std::string name;
    std::vector<uint8_t> file;
    Outcome outcome;
};

// Writes each word as four little-endian bytes for EmfBuilder::Raw. The words are unsigned, so a
// count such as 0xFFFFFFFE can stand in the list as it is, where Record's int32_t list would need
// a cast.
std::vector<uint8_t> Params(std::initializer_list<uint32_t> words) {
    Bytes b;
    for (uint32_t w : words) b.U32(w);
    return b.Data();
}

// A WMF whose last record claims more words than the file has.
std::vector<uint8_t> WmfRecordPastEnd(uint32_t words) {
    auto file = WmfBuilder(20, 20).Record(0x041B, {1, 1, 0, 0}).Finish();
    // The size field of the first record follows the 22-byte placeable header and the 18-byte
    // standard header, so it fills bytes 40 to 43, low byte first. Its true value here is 7 words:
    // 3 of record head and 4 parameters.
    const size_t record = 22 + 18;
    file[record] = words & 0xFF;
    file[record + 1] = (words >> 8) & 0xFF;
    file[record + 2] = (words >> 16) & 0xFF;
    file[record + 3] = (words >> 24) & 0xFF;
    return file;
}

// EMR_STRETCHDIBITS with the given offsets and sizes of its bitmap.
std::vector<uint8_t> StretchDib(uint32_t offBmi, uint32_t cbBmi, uint32_t offBits, uint32_t cbBits,
                                const std::vector<uint8_t>& tail) {
    // Offsets in an EMF record count from its start, type and size fields included. The fixed part
    // is 8 + 72 = 80 bytes, so the tail begins at offset 80, and bits behind a bare 40-byte header
    // begin at 120.
    Bytes p;
    p.I32(0).I32(0).I32(9).I32(9).I32(0).I32(0).I32(0).I32(0).I32(2).I32(2);
    p.U32(offBmi).U32(cbBmi).U32(offBits).U32(cbBits).U32(0).U32(0x00CC0020).I32(10).I32(10);
    p.Append(tail);
    return EmfBuilder(10, 10).Raw(81, p.Data()).Finish();
}

std::vector<uint8_t> DibHeader(int32_t w, int32_t h, uint16_t bits, uint32_t compression, uint32_t colors) {
    // Exactly 40 bytes, the size that the first field states. Colour table and pixel bits are left
    // to the caller, which makes it possible to promise them and not deliver.
    Bytes b;
    b.U32(40).I32(w).I32(h).U16(1).U16(bits).U32(compression).U32(0).U32(0).U32(0).U32(colors).U32(0);
    return b.Data();
}

// An ExtTextOutW with the given character count and string and advance offsets.
std::vector<uint8_t> EmfText(uint32_t chars, uint32_t offString, uint32_t offDx) {
    // The fixed part ends at offset 76, where the two UTF-16 characters stand. Their advances
    // follow at 80 and the record ends at 88, so EmfText(2, 76, 80) would be consistent.
    Bytes p;
    p.I32(0).I32(0).I32(9).I32(9).U32(1).F32(1).F32(1).I32(0).I32(0).U32(chars).U32(offString).U32(0);
    p.I32(0).I32(0).I32(0).I32(0).U32(offDx).U16('a').U16('b').U32(8).U32(8);
    return EmfBuilder(10, 10).Raw(84, p.Data()).Finish();
}

std::vector<HostileCase> Cases() {
    std::vector<HostileCase> c;
    c.push_back({"empty file", {}, Outcome::Refused});
    // These are the first two fields of a standard WMF header, type 1 and a header size of 9
    // words, with nothing after them.
    c.push_back({"a few bytes", {1, 0, 9, 0}, Outcome::Refused});
    {
        auto wmf = WmfBuilder(20, 20).Finish();
        // The two headers take 40 bytes, so the cut at 30 leaves the placeable header whole and
        // the standard one with 8 of its 18 bytes.
        wmf.resize(30);
        c.push_back({"WMF cut inside its header", wmf, Outcome::Refused});
    }
    c.push_back({"WMF record of 0 words", WmfRecordPastEnd(0), Outcome::Refused});
    c.push_back({"WMF record past the end", WmfRecordPastEnd(1000), Outcome::Refused});
    // Doubled to bytes in 32 bits, this size becomes 0 and would look as if it fitted.
    c.push_back({"WMF record of 2^31 words (2^32 bytes)", WmfRecordPastEnd(0x80000000u), Outcome::Refused});
    c.push_back({"WMF record of 2^32 - 1 words", WmfRecordPastEnd(0xFFFFFFFFu), Outcome::Refused});
    // 32767 points are claimed, but the four words after the count hold only two.
    c.push_back({"WMF polygon counting more points than it has",
                 WmfBuilder(20, 20).Record(0x0324, {0x7FFF, 0, 0, 5, 5}).Finish(), Outcome::Refused});
    // The counts add up to 196605 points and one point follows. A sum kept in 16 bits would be
    // 65533.
    c.push_back({"WMF poly-polygon whose counts add up past the record",
                 WmfBuilder(20, 20).Record(0x0538, {3, 0xFFFF, 0xFFFF, 0xFFFF, 0, 0}).Finish(), Outcome::Refused});
    c.push_back({"WMF text longer than its record",
                 WmfBuilder(20, 20).Record(0x0521, {0xFFFF, 0x4141, 0, 0}).Finish(), Outcome::Refused});
    c.push_back({"WMF region with more scans than bytes",
                 WmfBuilder(20, 20).Record(0x06FF, {0, 6, 0, 0, 0, 0xFFFF, 0, 0, 0, 10, 10}).Finish(), Outcome::Refused});
    // The table has 2 slots, so 65535 and 500 both lie outside it. The rectangle after them gives
    // the play something to draw once the bad records are passed.
    c.push_back({"WMF select and delete outside the table",
                 WmfBuilder(20, 20, 96, 2).Record(0x012D, {0xFFFF}).Record(0x01F0, {500}).Record(0x041B, {5, 5, 0, 0}).Finish(),
                 Outcome::Loads});
    {
        WmfBuilder full(20, 20, 96, 1);
        // Five brushes are created for a single slot, then slot 0 is selected, the only index the
        // table has.
        for (int i = 0; i < 5; ++i) full.Record(0x02FC, {0, 0, 0, 0});
        full.Record(0x012D, {0}).Record(0x041B, {5, 5, 0, 0});
        c.push_back({"WMF creating more objects than slots", full.Finish(), Outcome::Loads});
    }
    {
        WmfBuilder deep(20, 20);
        for (int i = 0; i < 5000; ++i) deep.Record(0x001E, {});
        // A negative restore counts back from the newest state, a positive one names a state from
        // the oldest. After 5000 saves, -4999 leaves one state, 1 names that one, and the later
        // -30000 asks for far more than remain.
        deep.Record(0x0416, {5, 5, 0, 0}).Record(0x0127, {static_cast<uint16_t>(-4999)}).Record(0x0127, {1});
        deep.Record(0x0127, {static_cast<uint16_t>(-30000)}).Record(0x041B, {20, 20, 0, 0});
        c.push_back({"WMF 5000 saved states and wild restores", deep.Finish(), Outcome::Loads});
    }
    c.push_back({"EMF header smaller than 88 bytes", [] {
                     auto f = EmfBuilder(10, 10).Finish();
                     // Byte 4 is the low byte of the header record's own size, which Finish writes
                     // as 88.
                     f[4] = 40;
                     return f;
                 }(), Outcome::Refused});
    c.push_back({"EMF record size 0", [] {
                     auto f = EmfBuilder(10, 10).Record(43, {0, 0, 5, 5}).Finish();
                     // The header takes 88 bytes, so this is the low byte of the rectangle's size.
                     // The size was 24 and its upper bytes are 0 already, so the whole field
                     // becomes 0, and a reader that stepped by it would never move on.
                     f[88 + 4] = 0;
                     return f;
                 }(), Outcome::Refused});
    c.push_back({"EMF record size 2^32 - 4", [] {
                     auto f = EmfBuilder(10, 10).Record(43, {0, 0, 5, 5}).Finish();
                     // The size becomes 0xFFFFFFFC, still a multiple of 4. Added to the record's
                     // offset in 32 bits, 88 + 0xFFFFFFFC gives 84, which lies before the record
                     // itself.
                     f[88 + 4] = 0xFC;
                     f[88 + 5] = f[88 + 6] = f[88 + 7] = 0xFF;
                     return f;
                 }(), Outcome::Refused});
    c.push_back({"EMF polyline of 2^29 points (2^32 bytes in 32 bits)",
                 EmfBuilder(10, 10).Raw(4, Params({0, 0, 0, 0, 0x20000000u, 1, 1})).Finish(), Outcome::Refused});
    // 0xFFFFFFFE + 6 is 4 in 32 bits, just the total the record states, so comparing a wrapped sum
    // with the total would not reveal the bad count.
    c.push_back({"EMF poly-polygon counts that wrap in 32 bits",
                 EmfBuilder(10, 10).Raw(8, Params({0, 0, 0, 0, 2, 4, 0xFFFFFFFEu, 6, 0, 0, 1, 1, 2, 2})).Finish(), Outcome::Refused});
    // The counts alone would take 2^30 * 4 = 2^32 bytes, which is 0 in 32 bits.
    c.push_back({"EMF poly-polygon with 2^30 polygons",
                 EmfBuilder(10, 10).Raw(91, Params({0, 0, 0, 0, 0x40000000u, 0})).Finish(), Outcome::Refused});
    c.push_back({"EMF text string past the record", EmfText(2, 4000, 0), Outcome::Refused});
    c.push_back({"EMF text of 2^31 characters (2^32 bytes)", EmfText(0x80000000u, 76, 0), Outcome::Refused});
    c.push_back({"EMF text advances past the record", EmfText(2, 76, 0xFFFFFFF0u), Outcome::Refused});
    c.push_back({"EMF bitmap info past the record", StretchDib(0xFFFFFF00u, 40, 80, 0, {}), Outcome::Refused});
    // 80 + 0xFFFFFFF0 wraps to 64, which is inside the 80-byte record.
    c.push_back({"EMF bitmap offset plus size wrapping 32 bits", StretchDib(80, 0xFFFFFFF0u, 80, 0, {}), Outcome::Refused});
    c.push_back({"EMF bitmap bits past the record", StretchDib(80, 40, 120, 4000, DibHeader(2, 2, 24, 0, 0)), Outcome::Refused});
    // 256 colours of 4 bytes need 1024 bytes after the header, but the info is declared as 40
    // bytes, the header alone.
    c.push_back({"EMF bitmap colour table past its info",
                 StretchDib(80, 40, 120, 0, DibHeader(2, 2, 8, 0, 256)), Outcome::Refused});
    {
        // 1 bit per pixel: 2^30 x 2^30 pixels promised, a few bytes given.
        auto info = DibHeader(1 << 30, 1 << 30, 1, 0, 2);
        Bytes tail;
        // Header and two colours make 48 bytes, so the bits start at 80 + 48 = 128. The offsets
        // and sizes are all true; only the dimensions are out of proportion.
        tail.Append(info).U32(0).U32(0xFFFFFF).U32(0);
        c.push_back({"EMF bitmap of 2^60 pixels", StretchDib(80, 48, 128, 4, tail.Data()), Outcome::Loads});
    }
    {
        auto info = DibHeader(30000, 30000, 8, 1, 1);
        Bytes tail;
        // Written low byte first this is 00 01, the RLE8 code for the end of the bitmap, so the
        // data stops before setting a single pixel.
        tail.Append(info).U32(0).U16(0x0100);
        c.push_back({"EMF RLE bitmap of 900 million pixels", StretchDib(80, 44, 124, 2, tail.Data()), Outcome::Loads});
    }
    // At 16 bytes each, 2^28 rectangles need 2^32 bytes, again 0 in 32 bits. The region data
    // really has 48 bytes: a 32-byte header and one rectangle.
    c.push_back({"EMF clip region with 2^28 rectangles",
                 EmfBuilder(10, 10).Raw(75, Params({48, 5, 32, 1, 0x10000000u, 16, 0, 0, 9, 9, 0, 0, 9, 9})).Finish(),
                 Outcome::Refused});
    c.push_back({"EMF region header size past its data",
                 EmfBuilder(10, 10).Raw(75, Params({48, 5, 0x7FFFFFFFu, 1, 1, 16, 0, 0, 9, 9, 0, 0, 9, 9})).Finish(),
                 Outcome::Refused});
    c.push_back({"EMF objects outside a table of 1",
                 EmfBuilder(10, 10, 1).Record(39, {70000, 0, 0, 0}).Record(37, {70000}).Record(40, {0x7FFFFFFF})
                     .Record(43, {0, 0, 5, 5}).Finish(), Outcome::Loads});
    c.push_back({"EMF world transform of infinities and a zero determinant", [] {
                     Bytes inf, zero;
                     // 1e38 still fits a float, whose largest value is about 3.4e38, but
                     // multiplied by the rectangle's 5 it no longer does. The second matrix is all
                     // zero except for its translation, so it has no inverse.
                     inf.F32(1e38f).F32(1e38f).F32(1e38f).F32(1e38f).F32(1e38f).F32(1e38f);
                     zero.F32(0).F32(0).F32(0).F32(0).F32(1).F32(1);
                     return EmfBuilder(10, 10).Raw(35, inf.Data()).Record(43, {0, 0, 5, 5}).Raw(35, zero.Data())
                         .Record(43, {0, 0, 5, 5}).Finish();
                 }(), Outcome::Loads});
    // A window extent of 0 would be a divisor when coordinates are mapped. The ellipse runs from
    // -0x7FFFFFFF to 0x7FFFFFFF, so its width, 2^32 - 2, does not fit in int32_t either.
    c.push_back({"EMF window extent of zero and coordinates at the int32 edges",
                 EmfBuilder(10, 10).Record(17, {8}).Record(9, {0, 0}).Record(11, {0x7FFFFFFF, -0x7FFFFFFF})
                     .Record(42, {-0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF})
                     .Raw(95, Params({1, 0, 0, 0, 0, 0x10000 | 1, 0x7FFFFFFF, 0, 0xFF, 0, 0})).Record(37, {1})
                     .Record(4, {0, 0, 0, 0, 2, -0x7FFFFFFF, 0, 0x7FFFFFFF, 0}).Finish(), Outcome::Loads});
    {
        EmfBuilder deep(10, 10);
        for (int i = 0; i < 3000; ++i) deep.Record(33, {});
        // The first restore leaves 1000 of the 3000 states; the other two numbers match no state
        // in either direction.
        deep.Record(34, {-2000}).Record(34, {0x7FFFFFFF}).Record(34, {-0x7FFFFFFF}).Record(43, {0, 0, 5, 5});
        c.push_back({"EMF 3000 saved states and wild restores", deep.Finish(), Outcome::Loads});
    }
    {
        EmfBuilder path(10, 10);
        path.Record(59, {});
        for (int i = 0; i < 2000; ++i) path.Record(54, {i % 10, i % 7});
        path.Record(60, {}).Record(64, {0, 0, 0, 0});
        c.push_back({"EMF long path", path.Finish(), Outcome::Loads});
    }
    return c;
}

TEST(HostileTest, RefusedOrLoadedWithoutHarm) {
    // Checks are EXPECT, not ASSERT, so one failing case does not hide those after it, and the
    // name in the message tells which one failed. An exception of another type is not caught here
    // and fails the test.
    for (const HostileCase& c : Cases()) {
        std::shared_ptr<const MetafileDocument> doc;
        try {
            doc = ParseMetafile(c.file);
        } catch (const EInvalidGraphic& e) {
            EXPECT_EQ(c.outcome, Outcome::Refused) << c.name << ": refused";
            EXPECT_STREQ(e.what(), "Metafile is not valid") << c.name;
            continue;
        }
        EXPECT_EQ(c.outcome, Outcome::Loads) << c.name << ": loaded";
        // Played at its own size and stretched, it draws without harm.
        test::Render(*doc, doc->WidthPixels(), doc->HeightPixels());
        // For a 20 x 20 picture this is 15 times as wide and about a third as high, so the two
        // axes scale very differently.
        test::Render(*doc, 300, 7);
    }
}

} // namespace
} // namespace swivex
