// Any bytes: DecodeIco returns a picture or throws the platform's error.
#include "platform/errors.h"
#include "platform/codecs/codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        swivex::DecodeIco({data, size});
    } catch (const swivex::EPlatformError&) {
    }
    return 0;
}
