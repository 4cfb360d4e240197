#pragma once
// A parsed Windows metafile (WMF, with or without its placeable header, or EMF): checked
// once when it is loaded, immutable afterwards, played onto any QPainter at any size.
//
// Size in pixels at 96 per inch: an EMF from its frame rectangle (0.01 mm), or from its
// bounds (reference-device pixels) when the frame is empty or absurd; a WMF from its
// placeable header's bounding box and units per inch; a WMF without that header from its
// first window extent, one logical unit a pixel, scaled down to 1024 pixels on the longer
// side when it is larger.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <QPainter>
#include <QRectF>

namespace swivex {

enum class MetafileKind { Wmf, Emf };

struct MetafileRecord {
    uint64_t offset = 0; // from the start of the file
    uint64_t size = 0;   // bytes, header included
    uint32_t type = 0;   // WMF RecordFunction or EMF record type
};

class MetafileDocument {
public:
    MetafileKind Kind() const { return kind_; }
    int32_t WidthPixels() const { return width_; }
    int32_t HeightPixels() const { return height_; }
    // The file as it was read.
    std::span<const uint8_t> Bytes() const { return bytes_; }
    const std::vector<MetafileRecord>& Records() const { return records_; }

    // Draws the whole picture scaled into target (painter coordinates), vector by vector, so
    // a stretched picture stays sharp. Pixels it does not cover keep what they had; the
    // painter's transform, clip and settings are as before afterwards.
    void Play(QPainter& painter, const QRectF& target) const;

private:
    friend std::shared_ptr<const MetafileDocument> ParseMetafile(std::span<const uint8_t> bytes);
    friend struct MetafileLayout;
    MetafileDocument() = default;
    void PlayOn(QPainter* painter, const QRectF& target) const;

    MetafileKind kind_ = MetafileKind::Emf;
    std::vector<uint8_t> bytes_;
    std::vector<MetafileRecord> records_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    uint32_t objectSlots_ = 0;
    QRectF picture_;     // WMF: logical rectangle; EMF: reference-device rectangle
    QPointF pixelsPerMm_; // EMF reference device
};

// Reads and checks a whole metafile; every record is decoded once. Throws
// EInvalidGraphic("Metafile is not valid") when the file breaks its format or exceeds the
// player's limits.
std::shared_ptr<const MetafileDocument> ParseMetafile(std::span<const uint8_t> bytes);

} // namespace swivex
