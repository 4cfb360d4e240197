#pragma once
// Small metafiles written record by record, for tests that need one exact record.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QImage>

#include "platform/metafile/metafile_document.h"

namespace swivex::test {

class Bytes {
public:
    Bytes& U8(uint8_t v);
    Bytes& U16(uint16_t v);
    Bytes& I16(int16_t v) { return U16(static_cast<uint16_t>(v)); }
    Bytes& U32(uint32_t v);
    Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
    Bytes& F32(float v);
    Bytes& Append(const std::vector<uint8_t>& more);
    size_t Size() const { return bytes_.size(); }
    std::vector<uint8_t>& Data() { return bytes_; }
    const std::vector<uint8_t>& Data() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

// A WMF: placeable header with the given box and units per inch, then the records, then EOF.
class WmfBuilder {
public:
    WmfBuilder(int16_t width, int16_t height, uint16_t unitsPerInch = 96, uint16_t objects = 8);
    // A record from its function and 16-bit parameters.
    WmfBuilder& Record(uint16_t function, std::initializer_list<int> words);
    // A record with raw parameter bytes (padded to an even length).
    WmfBuilder& Raw(uint16_t function, const std::vector<uint8_t>& params);
    std::vector<uint8_t> Finish(bool withPlaceable = true) const;

private:
    int16_t width_, height_;
    uint16_t inch_, objects_;
    Bytes records_;
};

// An EMF with a frame of width x height pixels at 96 dpi and a 96-dpi reference device.
class EmfBuilder {
public:
    EmfBuilder(int32_t width, int32_t height, uint16_t handles = 8);
    EmfBuilder& Record(uint32_t type, std::initializer_list<int32_t> params);
    EmfBuilder& Raw(uint32_t type, const std::vector<uint8_t>& params);
    std::vector<uint8_t> Finish() const;

private:
    int32_t width_, height_;
    uint16_t handles_;
    Bytes records_;
    uint32_t count_ = 0;
};

// A 24-bit bottom-up DIB (header and bits) of the given colours, rows top first.
std::vector<uint8_t> Dib24(const std::vector<std::vector<uint32_t>>& rowsTopFirst);

// Plays the document into a white image of the given size.
QImage Render(const MetafileDocument& doc, int width, int height);
QImage Render(const std::vector<uint8_t>& file, int width, int height);
// 0xRRGGBB of one pixel.
uint32_t RgbAt(const QImage& image, int x, int y);

} // namespace swivex::test
