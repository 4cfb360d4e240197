#pragma once
// GIF pictures through giflib: the first frame, composed on the logical screen. Where that
// frame does not reach and where it shows its transparent colour the picture is
// see-through, as browsers and viewers show it. A broken or truncated file (up to the end
// of the first frame's data) is refused with EInvalidGraphic("GIF image is not valid"), one
// whose screen or frame is too large with EPictureTooLarge before any pixel exists.

#include <cstdint>
#include <span>

#include "platform/codecs/decoded_image.h"

namespace swivex {

// Straight-alpha pixels; hasAlpha when the frame has a transparent colour or leaves part
// of the screen uncovered.
DecodedImage DecodeGif(std::span<const uint8_t> bytes);

} // namespace swivex
