// Any bytes: DecodeIco returns a picture or throws the platform's error.
#include <QtGlobal>

#include "platform/errors.h"
#include "platform/codecs/codecs.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Qt's PNG reader reports every broken PNG on stderr; the fuzzer needs none of that.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        swivex::DecodeIco({data, size});
    } catch (const swivex::EPlatformError&) {
    }
    return 0;
}
