/*
 * Fits text into a given width, either by breaking it at blanks or by searching for a smaller font
 * size.
 */
#include "platform/widgets/caption_wrap.h"

#include <QStringList>

namespace swivex {

QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int widthPixels) {
    QStringList lines;
    for (const QString& paragraph : caption.split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + u' ' + word;
            // The check for an empty line lets a word wider than the room stand whole on its own
            // line.
            if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > widthPixels) {
                lines << line;
                line = word;
            } else {
                line = candidate;
            }
        }
        // Also runs for an empty paragraph, which keeps blank lines.
        lines << line;
    }
    return lines.join(u'\n');
}

int LargestFittingPixelSize(int startPixels, int smallestPixels, int roomPixels,
                            const std::function<int(int sizePixels)>& widthAtPixels) {
    if (startPixels <= smallestPixels || widthAtPixels(startPixels) <= roomPixels) {
        return startPixels;
    }
    // smallestPixels fits or is the floor; startPixels does not fit.
    int fits = smallestPixels, tooWide = startPixels;
    // Halving needs widths that do not shrink as the size grows. From 8 to 20 with 13 the largest
    // fit, it tries 14, 11, 12, 13 and returns 13.
    while (tooWide - fits > 1) {
        const int middle = fits + (tooWide - fits) / 2;
        (widthAtPixels(middle) <= roomPixels ? fits : tooWide) = middle;
    }
    return fits;
}

} // namespace swivex
