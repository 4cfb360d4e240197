#pragma once
// The gate in front of librsvg: one cheap pass over an SVG document that refuses, with the
// kind's message, what we do not hand to the renderer.

#include <cstdint>
#include <span>

namespace swivex {

// What one document may hold before it reaches the renderer.
struct SvgLimits {
    int64_t bytes = 0;
    int64_t elements = 0;
    int32_t nestingDepth = 0;
};
inline constexpr SvgLimits kSvgLimits{64 * 1024 * 1024, 200'000, 256};

// Throws EInvalidGraphic "SVG image is not valid" for a document beyond kSvgLimits, one
// Qt's XML reader cannot read to its end (an undeclared prefix is enough: the renderer must
// never see a document that was not checked), one that declares an external entity, or one
// whose embedded (data:) image is not a PNG, JPEG or GIF of a size CheckPictureSize
// accepts (an embedded picture too large is a document not valid, not a picture too large).
void CheckSvgDocument(std::span<const uint8_t> bytes);

} // namespace swivex
