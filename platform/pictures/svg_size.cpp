/*
 * Works out an SVG picture's pixel size from its first start tag alone, leaving the rest of the
 * document unread. Each side is parsed by itself into pixels or into no value, and the view box
 * then fills in what is missing, keeping its proportions. Two outcomes have to stay apart: nullopt
 * means the file gives no usable size, while malformed text, or an absolute length or view box
 * that is not positive, ends in Invalid and throws.
 */
#include "platform/pictures/svg_size.h"

#include <cmath>

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

#include "platform/errors.h"

namespace swivex {

namespace {

[[noreturn]] void Invalid() { throw EInvalidGraphic("SVG image is not valid"); }

// Pixels for an absolute length; nullopt for a relative one (%, em, ex) or none.
std::optional<double> AbsoluteLength(QStringView text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*(px|in|cm|mm|pt|pc|%|em|ex)?\s*$)"));
    const auto match = pattern.match(text.toString());
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    if (!match.hasMatch()) {
        Invalid();
    }
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    double perUnit = 1;
    if (unit == u"in") {
        perUnit = 96;
    } else if (unit == u"cm") {
        perUnit = 96 / 2.54;
    } else if (unit == u"mm") {
        perUnit = 96 / 25.4;
    } else if (unit == u"pt") {
        perUnit = 96.0 / 72;
    } else if (unit == u"pc") {
        perUnit = 16;
    } else if (!unit.isEmpty() && unit != u"px") {
        // Returns before the sign check below, so "0%" or "-5em" counts as no length, while "0px"
        // throws.
        return std::nullopt;
    }
    // "2.54cm" gives 2.54 * 96 / 2.54 = 96 pixels. A number too large for a double becomes
    // infinite, which the next check refuses.
    const double pixels = value * perUnit;
    if (!std::isfinite(pixels) || pixels <= 0) {
        Invalid();
    }
    return pixels;
}

struct ViewBox {
    double width = 0;
    double height = 0;
};

std::optional<ViewBox> ReadViewBox(QStringView text) {
    if (text.trimmed().isEmpty()) {
        return std::nullopt;
    }
    static const QRegularExpression separators(QStringLiteral(R"([\s,]+)"));
    // All four parts must be there, but just the last two are converted: "0 0 200,50" gives 200 by
    // 50.
    const QStringList parts = text.trimmed().toString().split(separators);
    if (parts.size() != 4) {
        Invalid();
    }
    bool okWidth = false, okHeight = false;
    const ViewBox box{parts[2].toDouble(&okWidth), parts[3].toDouble(&okHeight)};
    if (!okWidth || !okHeight || !std::isfinite(box.width) || !std::isfinite(box.height) || box.width <= 0 ||
        box.height <= 0) {
        Invalid();
    }
    return box;
}

// Whole pixels, at least one; sizes beyond any limit stay beyond it without overflowing.
int64_t Pixels(double value) { return static_cast<int64_t>(std::fmax(1, std::nearbyint(std::fmin(value, 1e12)))); }

} // namespace

std::optional<SvgSize> ReadSvgSize(std::span<const uint8_t> bytes) {
    // fromRawData does not copy, so the caller's bytes must stay alive and unchanged while xml
    // reads them.
    QXmlStreamReader xml(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<qsizetype>(bytes.size())));
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != u"svg") {
        return std::nullopt;
    }
    const auto attributes = xml.attributes();
    std::optional<double> width = AbsoluteLength(attributes.value(QLatin1String("width")));
    std::optional<double> height = AbsoluteLength(attributes.value(QLatin1String("height")));
    const std::optional<ViewBox> box = ReadViewBox(attributes.value(QLatin1String("viewBox")));
    if (box) {
        if (!width) {
            // With a height of 100 and a view box of 200 by 50, the width becomes 100 * 200 / 50 =
            // 400. With neither side given, the width is the box's, and the height computed next
            // from it is the box's too.
            width = height ? *height * box->width / box->height : box->width;
        }
        if (!height) {
            height = *width * box->height / box->width;
        }
    }
    if (!width || !height) {
        return std::nullopt;
    }
    return SvgSize{Pixels(*width), Pixels(*height)};
}

} // namespace swivex
