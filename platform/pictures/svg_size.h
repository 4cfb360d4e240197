#pragma once
// The size of an SVG picture in pixels at 96 per inch, read from its outermost element
// before librsvg sees the file, so that the limits are checked before it builds anything.

#include <cstdint>
#include <optional>
#include <span>

namespace swivex {

struct SvgSize {
    int64_t width = 0;
    int64_t height = 0;
};

// From the root svg element: each side from its width or height in px (or no unit), in,
// cm, mm, pt or pc; a side without such a length comes from the view box, scaled by the
// other side when that one has a length. Rounded to whole pixels, at least 1.
// nullopt when the file's first element is not svg or gives neither side nor a view box
// (the caller then asks librsvg); throws EInvalidGraphic "SVG image is not valid" for a
// length or view box of zero, a negative one or one that is not a number.
std::optional<SvgSize> ReadSvgSize(std::span<const uint8_t> bytes);

} // namespace swivex
