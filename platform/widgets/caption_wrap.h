#pragma once
// Breaking a control's caption into lines that fit its width, at blanks, for the check
// boxes and buttons whose captions wrap.

#include <functional>

#include <QFontMetrics>
#include <QString>

namespace swivex {

// The caption with line breaks put in at blanks so that each line fits widthPixels; a word
// wider than that keeps a line of its own. Existing line breaks stay.
QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int widthPixels);

// The largest pixel size from smallestPixels to startPixels at which a caption whose width
// at a size is widthAtPixels(size) fits roomPixels; smallestPixels when none does. Widths
// grow with the size, so a search over the sizes measures the caption about log2 of their
// number times (a text layout each) instead of once per size.
int LargestFittingPixelSize(int startPixels, int smallestPixels, int roomPixels,
                            const std::function<int(int sizePixels)>& widthAtPixels);

} // namespace swivex
