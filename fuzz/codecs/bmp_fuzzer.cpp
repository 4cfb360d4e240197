// Any bytes: DecodeBmp returns a picture or throws the platform's error. What it returns
// is written with EncodeBmp and must read back to the same pixels.
#include <cstdlib>

#include "platform/errors.h"
#include "platform/codecs/codecs.h"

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
    const auto again = swivex::DecodeBmp(swivex::EncodeBmp(image.pixels, swivex::BmpDepth::Rgb24));
    for (std::size_t i = 0; i < image.pixels.pixels.size(); ++i) {
        if (((again.pixels.pixels[i] ^ image.pixels.pixels[i]) & 0xFFFFFF) != 0) {
            std::abort();
        }
    }
    return 0;
}
