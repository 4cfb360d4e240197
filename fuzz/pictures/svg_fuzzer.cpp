// Any bytes: TSvgImage reads a drawing of the size it claims or throws the platform's error;
// a drawing renders onto a small bitmap at its own size, stretched and mirrored. librsvg
// runs here too: a crash in it is a crash of ours.
#include <algorithm>
#include <cstdlib>

#include <QGuiApplication>
#include <QtGlobal>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/svg_image.h"

// fontconfig keeps its pattern caches until the process ends; librsvg does not free the
// entities a document declares (the stack may show only libxml2's parser, which it calls).
// Neither is ours to free.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\nleak:librsvg-2.so\nleak:xmlParseEntityValue\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // fonts for text
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    swivex::TSvgImage svg;
    try {
        svg.LoadFromStream({data, size});
    } catch (const swivex::EPlatformError&) {
        return 0;
    }
    if (svg.Width() < 1 || svg.Height() < 1) {
        std::abort();
    }
    swivex::TBitmap bitmap;
    bitmap.SetSize(48, 40);
    bitmap.Canvas().Draw(0, 0, svg); // at its own size, clipped to the bitmap
    bitmap.Canvas().StretchDraw({0, 0, 48, 40}, svg);
    bitmap.Canvas().StretchDraw({47, 39, 0, 0}, svg);
    return 0;
}
