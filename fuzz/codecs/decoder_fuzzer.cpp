// Any bytes: the decoder named by SWIVEX_FUZZ_DECODER (DecodePng, DecodeTiff, DecodeHeic, ...)
// returns a picture of the size it claims or throws the platform's error. The libraries it
// drives run here too: a crash in one is a crash of ours.
#include <cstdlib>

#include "platform/codecs/codecs.h"
#include "platform/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const swivex::DecodedImage image = swivex::SWIVEX_FUZZ_DECODER({data, size});
        const auto& p = image.pixels;
        if (p.width < 1 || p.height < 1 || p.pixels.size() != std::size_t(p.width) * std::size_t(p.height)) {
            std::abort();
        }
    } catch (const swivex::EPlatformError&) {
    }
    return 0;
}
