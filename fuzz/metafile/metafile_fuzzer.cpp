// Any bytes: ParseMetafile returns a document or throws the platform's error; a document
// plays onto a small image at its own size, stretched and mirrored without crashing.
#include <cstdlib>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/errors.h"
#include "platform/metafile/metafile_document.h"

// fontconfig keeps its pattern caches until the process ends; they are not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(*argc, *argv); // fonts for text records
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<const swivex::MetafileDocument> doc;
    try {
        doc = swivex::ParseMetafile({data, size});
    } catch (const swivex::EInvalidGraphic&) {
        return 0;
    }
    if (doc->WidthPixels() < 1 || doc->HeightPixels() < 1) std::abort();
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    doc->Play(painter, QRectF(2, 3, 40, 30));
    painter.setClipRect(QRect(5, 5, 20, 20));
    doc->Play(painter, QRectF(44, 36, -40, -30));
    return 0;
}
