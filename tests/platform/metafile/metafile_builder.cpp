/*
 * Assembles small WMF and EMF files in memory and plays metafiles into images whose pixels a test
 * can check. Records are gathered in a byte buffer as they are added, and Finish puts the headers
 * before them and the end record after them, because the total sizes are known only then. Finish
 * changes nothing in the builder, so it can be called again after more records. Parameters are
 * written as given, without a check against the record's function or type, which lets a test
 * describe a malformed record.
 */
#include "tests/platform/metafile/metafile_builder.h"

#include <cstring>

#include <QPainter>

namespace swivex::test {

Bytes& Bytes::U8(uint8_t v) {
    bytes_.push_back(v);
    return *this;
}
// Low byte first: 0x1234 is stored as 34 12. The wider writers build on this one and so share its
// order.
Bytes& Bytes::U16(uint16_t v) { return U8(v & 0xFF).U8(v >> 8); }
Bytes& Bytes::U32(uint32_t v) { return U16(v & 0xFFFF).U16(v >> 16); }
Bytes& Bytes::F32(float v) {
    uint32_t bits;
    // Copies the bit pattern; a cast would convert the number to an integer instead.
    std::memcpy(&bits, &v, 4);
    return U32(bits);
}
Bytes& Bytes::Append(const std::vector<uint8_t>& more) {
    bytes_.insert(bytes_.end(), more.begin(), more.end());
    return *this;
}

WmfBuilder::WmfBuilder(int16_t width, int16_t height, uint16_t unitsPerInch, uint16_t objects)
    : width_(width), height_(height), inch_(unitsPerInch), objects_(objects) {}

WmfBuilder& WmfBuilder::Record(uint16_t function, std::initializer_list<int> words) {
    // WMF sizes count 16-bit words and include the 3-word record head, so four parameters give 7.
    records_.U32(static_cast<uint32_t>(3 + words.size())).U16(function);
    for (int w : words) records_.U16(static_cast<uint16_t>(w));
    return *this;
}

WmfBuilder& WmfBuilder::Raw(uint16_t function, const std::vector<uint8_t>& params) {
    // An odd length is rounded up, as the size field can only express whole words: 5 bytes become
    // 6 and the size is 3 + 3.
    const size_t padded = params.size() + (params.size() & 1);
    records_.U32(static_cast<uint32_t>(3 + padded / 2)).U16(function).Append(params);
    if (params.size() & 1) records_.U8(0);
    return *this;
}

std::vector<uint8_t> WmfBuilder::Finish(bool withPlaceable) const {
    Bytes out;
    if (withPlaceable) {
        out.U32(0x9AC6CDD7).U16(0).I16(0).I16(0).I16(width_).I16(height_).U16(inch_).U32(0).U16(0);
    }
    // 9 words of standard header, the records, and 3 words of end record. The placeable header is
    // not counted.
    const uint32_t words = static_cast<uint32_t>(9 + records_.Size() / 2 + 3);
    out.U16(1).U16(9).U16(0x0300).U32(words).U16(objects_).U32(0).U16(0);
    out.Append(records_.Data());
    out.U32(3).U16(0);
    return out.Data();
}

EmfBuilder::EmfBuilder(int32_t width, int32_t height, uint16_t handles)
    : width_(width), height_(height), handles_(handles) {}

EmfBuilder& EmfBuilder::Record(uint32_t type, std::initializer_list<int32_t> params) {
    // EMF sizes count bytes and include the 8 bytes of type and size: four parameters give 24.
    records_.U32(type).U32(static_cast<uint32_t>(8 + 4 * params.size()));
    for (int32_t p : params) records_.I32(p);
    ++count_;
    return *this;
}

EmfBuilder& EmfBuilder::Raw(uint32_t type, const std::vector<uint8_t>& params) {
    // Nothing is padded here, so the record is exactly as long as the given bytes make it.
    records_.U32(type).U32(static_cast<uint32_t>(8 + params.size())).Append(params);
    ++count_;
    return *this;
}

std::vector<uint8_t> EmfBuilder::Finish() const {
    Bytes out;
    // 96 device pixels per inch: 1000 pixels on 264.583 mm, written as 96 px / 25.4 mm * 100.
    const int32_t frameR = static_cast<int32_t>(width_ * 2540 / 96), frameB = static_cast<int32_t>(height_ * 2540 / 96);
    const uint32_t total = static_cast<uint32_t>(88 + records_.Size() + 20);
    out.U32(1).U32(88).I32(0).I32(0).I32(width_ - 1).I32(height_ - 1).I32(0).I32(0).I32(frameR).I32(frameB);
    // The record count includes the header and the end record, hence the 2.
    out.U32(0x464D4520).U32(0x10000).U32(total).U32(count_ + 2).U16(handles_).U16(0).U32(0).U32(0).U32(0);
    // 9600 pixels on 2540 mm is 96 pixels per 25.4 mm, that is 96 dpi.
    out.I32(9600).I32(9600).I32(2540).I32(2540);
    out.Append(records_.Data());
    out.U32(14).U32(20).U32(0).U32(16).U32(20);
    return out.Data();
}

std::vector<uint8_t> Dib24(const std::vector<std::vector<uint32_t>>& rows) {
    // The width comes from the first row, so there must be at least one row and the others must be
    // no shorter.
    const int32_t h = static_cast<int32_t>(rows.size()), w = static_cast<int32_t>(rows[0].size());
    Bytes out;
    out.U32(40).I32(w).I32(h).U16(1).U16(24).U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
    // Rows are padded to a multiple of 4 bytes: 2 pixels take 6 bytes and are stored in 8.
    const int stride = (w * 3 + 3) / 4 * 4;
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // The colour is 0xRRGGBB and the file wants blue first.
            out.U8(c & 0xFF).U8((c >> 8) & 0xFF).U8((c >> 16) & 0xFF);
        }
        for (int pad = w * 3; pad < stride; ++pad) out.U8(0);
    }
    return out.Data();
}

QImage Render(const MetafileDocument& doc, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc.Play(painter, QRectF(0, 0, width, height));
    painter.end();
    return image;
}

QImage Render(const std::vector<uint8_t>& file, int width, int height) {
    return Render(*ParseMetafile(file), width, height);
}

// The mask drops the alpha byte, which is 0xFF in an RGB32 image.
uint32_t RgbAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFF; }

} // namespace swivex::test
