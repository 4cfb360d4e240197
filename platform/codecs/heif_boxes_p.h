#pragma once
// The few HEIF boxes read before libheif decodes anything. A derived picture (a grid of tiles
// or an overlay) describes its own canvas size in its item data, apart from the size its
// properties declare, and libheif makes that canvas before it looks at a single tile: a
// 637-byte file declaring 48 x 28160 described a 27753 x 24934 grid (2.8 GB). The canvases
// are read here so that their sizes are checked like any picture's first.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace swivex::codec_detail {

struct HeifCanvas {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The canvas sizes of every grid ('grid') and overlay ('iovl') item of the file's 'meta' box,
// in item order; none for a file without them. Throws MalformedData when the boxes that
// locate an item's data ('iinf', 'iloc', 'idat') or a canvas description are damaged.
std::vector<HeifCanvas> HeifDerivedCanvases(std::span<const uint8_t> bytes);

enum class HeifChroma { Monochrome, Yuv420, Yuv422, Yuv444 };

// How the file's coded pictures sample colour, from their HEVC ('hvcC') and AV1 ('av1C')
// configurations; none when the file has neither or they differ. Decoding asks libheif for
// exactly these planes, which it otherwise turns into full RGB planes first.
std::optional<HeifChroma> HeifCodedChroma(std::span<const uint8_t> bytes);

} // namespace swivex::codec_detail
