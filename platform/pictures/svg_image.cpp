#include "platform/pictures/svg_image.h"

#include <new>

#include <QByteArray>
#include <QPainter>
#include <QSvgRenderer>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "platform/codecs/picture_size.h"
#include "platform/codecs/qt_image_decoder.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/svg_size.h"

namespace swivex {

// The file and its parsed drawing; never changed once made, so copies share it.
struct TSvgImage::Document {
    std::vector<uint8_t> file;
    std::unique_ptr<QSvgRenderer> renderer;
    int32_t width = 0;
    int32_t height = 0;
};

namespace {

// Whether an image element names something outside the file (anything but a data: URI).
bool NamesOutsideFile(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == u"href" &&
            !attribute.value().trimmed().startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

// The drawing without the image elements that name other files: Qt SVG would read any
// local file they name (a device or a pipe would block). A picture takes nothing from
// outside its own file, as browsers show SVG pictures. The bytes stay as they are when there
// is no such element; a document the reader refuses comes back empty.
QByteArray WithoutOutsideImages(const QByteArray& contents) {
    QXmlStreamReader scan(contents);
    bool found = false;
    while (!found && !scan.atEnd()) {
        found = scan.readNext() == QXmlStreamReader::StartElement && scan.name() == u"image" &&
                NamesOutsideFile(scan.attributes());
    }
    if (!found) {
        return contents;
    }
    QByteArray kept;
    QXmlStreamWriter writer(&kept);
    QXmlStreamReader reader(contents);
    int skipped = 0; // depth inside an image element being left out
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (reader.hasError()) {
            return {};
        }
        if (skipped > 0) {
            skipped += token == QXmlStreamReader::StartElement ? 1 : token == QXmlStreamReader::EndElement ? -1 : 0;
            continue;
        }
        if (token == QXmlStreamReader::StartElement && reader.name() == u"image" && NamesOutsideFile(reader.attributes())) {
            skipped = 1;
            continue;
        }
        writer.writeCurrentToken(reader);
    }
    return kept;
}

} // namespace

TSvgImage::TSvgImage() = default;
TSvgImage::TSvgImage(const TSvgImage& other) : TGraphic(other), document_(other.document_) {}
TSvgImage::~TSvgImage() = default;

int32_t TSvgImage::Width() const { return document_ ? document_->width : 0; }
int32_t TSvgImage::Height() const { return document_ ? document_->height : 0; }

void TSvgImage::Draw(TCanvas& canvas, const TRect& rect) const {
    if (!document_ || rect.Width() == 0 || rect.Height() == 0) {
        return;
    }
    const QRectF target(rect.Left, rect.Top, rect.Width(), rect.Height());
    canvas.WithPainter([&](QPainter& painter) { document_->renderer->render(&painter, target); });
}

void TSvgImage::LoadFromStream(std::span<const uint8_t> bytes) {
    // Qt SVG would inflate a gzip-compressed file (an .svgz) without a bound on its size.
    const bool compressed = bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B;
    if (compressed || bytes.size() > 0x7FFFFFFF) {
        throw EInvalidGraphic("SVG image is not valid");
    }
    std::optional<SvgSize> size = ReadSvgSize(bytes);
    if (size) {
        CheckPictureSize(size->width, size->height); // before Qt SVG builds anything
    }
    // Qt SVG keeps the parsed drawing, not the bytes it was parsed from.
    auto renderer = std::make_unique<QSvgRenderer>();
    const QByteArray contents = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<qsizetype>(bytes.size()));
    {
        // Images embedded in the drawing are read by Qt SVG through Qt's image reader.
        const ScopedQtReaderLimit limit;
        if (!renderer->load(WithoutOutsideImages(contents)) || !renderer->isValid()) {
            throw EInvalidGraphic("SVG image is not valid");
        }
    }
    if (!size) {
        const QSize own = renderer->defaultSize();
        if (own.isEmpty()) {
            throw EInvalidGraphic("SVG image is not valid");
        }
        size = SvgSize{own.width(), own.height()};
        CheckPictureSize(size->width, size->height);
    }
    std::shared_ptr<Document> document;
    try {
        document = std::make_shared<Document>();
        document->file.assign(bytes.begin(), bytes.end());
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(size->width, size->height);
    }
    document->renderer = std::move(renderer);
    document->width = static_cast<int32_t>(size->width);
    document->height = static_cast<int32_t>(size->height);
    document_ = std::move(document);
    Changed();
}

std::vector<uint8_t> TSvgImage::SaveToStream() const { return document_ ? document_->file : std::vector<uint8_t>{}; }

std::unique_ptr<TGraphic> TSvgImage::Clone() const {
    try {
        return std::make_unique<TSvgImage>(*this);
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(Width(), Height());
    }
}

} // namespace swivex
