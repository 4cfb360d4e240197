// Any bytes: DecodeBmp returns a picture or throws the platform's error. What it returns
// is written with EncodeBmp and must read back to the same pixels: all four bytes at
// 32 bits, the colours at 24 bits and, when they fit its table, at 8 bits.
#include <cstdlib>

#include "platform/errors.h"
#include "platform/codecs/codecs.h"

namespace {

void RequireSame(const swivex::PixelBuffer32& a, const swivex::PixelBuffer32& b, uint32_t compared) {
    if (a.width != b.width || a.height != b.height) {
        std::abort();
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (((a.pixels[i] ^ b.pixels[i]) & compared) != 0) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swivex::DecodedImage image;
    try {
        image = swivex::DecodeBmp({data, size});
    } catch (const swivex::EPlatformError&) {
        return 0;
    }
    if (image.pixels.pixels.size() > (1u << 20)) {
        return 0; // the round trip of huge pictures would only test memory
    }
    using swivex::BmpDepth;
    RequireSame(swivex::DecodeBmp(swivex::EncodeBmp(image.pixels, BmpDepth::Rgb32)).pixels, image.pixels, ~0u);
    RequireSame(swivex::DecodeBmp(swivex::EncodeBmp(image.pixels, BmpDepth::Rgb24)).pixels, image.pixels, 0xFFFFFF);
    if (swivex::ColourTable(image.pixels, 256)) {
        RequireSame(swivex::DecodeBmp(swivex::EncodeBmp(image.pixels, BmpDepth::Indexed8)).pixels, image.pixels,
                    0xFFFFFF);
    }
    return 0;
}
