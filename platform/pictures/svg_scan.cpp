/*
 * Reads an SVG's XML once, without building a tree, and throws on what the renderer must not be
 * given: malformed XML, too many bytes, elements or levels, external entities, or embedded
 * pictures of other kinds or sizes than accepted. CheckSvgDocument drives the reader and passes
 * each element's attributes on, so that data: references get their payload examined. Returning
 * normally is the only sign of acceptance.
 */
#include "platform/pictures/svg_scan_p.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QXmlStreamReader>

#include "platform/codecs/picture_size.h"
#include "platform/errors.h"

namespace swivex {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("SVG image is not valid"); }

bool StartsWith(const QByteArray& bytes, std::initializer_list<uint8_t> magic) {
    if (bytes.size() < qsizetype(magic.size())) {
        return false;
    }
    qsizetype i = 0;
    for (const uint8_t b : magic) {
        // The cast matters where char is signed: 0x89 would otherwise compare as -119 against 137.
        if (uint8_t(bytes[i++]) != b) {
            return false;
        }
    }
    return true;
}

// An embedded picture is decoded by the renderer's own image loaders, which know many
// kinds and no size limit: only the kinds we read ourselves pass, and only at a size that
// CheckPictureSize accepts (read from the header, no pixel decoded here).
void CheckEmbeddedPicture(QStringView uri) {
    // The first comma ends the header: "data:image/png;base64,iVBO" splits into
    // "data:image/png;base64" and "iVBO".
    const qsizetype comma = uri.indexOf(u',');
    if (comma < 0) {
        Invalid();
    }
    const QStringView header = uri.first(comma);
    const QByteArray payload = uri.sliced(comma + 1).toLatin1();
    const QByteArray data = header.endsWith(u";base64", Qt::CaseInsensitive)
                                ? QByteArray::fromBase64(payload)
                                : QByteArray::fromPercentEncoding(payload);
    // The leading bytes decide, not the media type the URI claims. "GIF8" covers both GIF87a and
    // GIF89a.
    const bool known = StartsWith(data, {0x89, 'P', 'N', 'G'}) || StartsWith(data, {0xFF, 0xD8, 0xFF}) ||
                       StartsWith(data, {'G', 'I', 'F', '8'});
    if (!known) {
        Invalid();
    }
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (!size.isValid()) {
        Invalid();
    }
    try {
        CheckPictureSize(size.width(), size.height());
    } catch (const EInvalidGraphic&) {
        // Replaces the size check's message with the SVG's; exceptions of other types pass
        // through.
        Invalid();
    }
}

void CheckReferences(const QXmlStreamAttributes& attributes) {
    for (const QXmlStreamAttribute& attribute : attributes) {
        // name() leaves out the namespace prefix, so xlink:href is matched as well as href.
        if (attribute.name() != u"href") {
            continue;
        }
        const QStringView value = attribute.value().trimmed();
        if (value.startsWith(u"data:", Qt::CaseInsensitive)) {
            CheckEmbeddedPicture(value);
        }
    }
}

} // namespace

void CheckSvgDocument(std::span<const uint8_t> bytes) {
    if (int64_t(bytes.size()) > kSvgLimits.bytes) {
        Invalid();
    }
    // The reader uses the caller's bytes without a copy; they outlive it here.
    QXmlStreamReader reader(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    int64_t elements = 0;
    int32_t depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // elements counts the whole document, depth only the open ones: <a><b/><b/></a>
            // reaches 3 elements but depth 2.
            if (++elements > kSvgLimits.elements || ++depth > kSvgLimits.nestingDepth) {
                Invalid();
            }
            CheckReferences(reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::DTD:
            for (const QXmlStreamEntityDeclaration& entity : reader.entityDeclarations()) {
                // An entity with its text written in the document has neither identifier and
                // passes.
                if (!entity.systemId().isEmpty() || !entity.publicId().isEmpty()) {
                    Invalid();
                }
            }
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after an error, so a file cut off inside an element leaves the loop
    // normally and is caught here.
    if (reader.hasError() || elements == 0) {
        Invalid();
    }
}

} // namespace swivex
