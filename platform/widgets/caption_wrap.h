#pragma once
// Breaking a control's caption into lines that fit its width, at blanks, for the check
// boxes and buttons whose captions wrap.

#include <QFontMetrics>
#include <QString>

namespace swivex {

// The caption with line breaks put in at blanks so that each line fits widthPixels; a word
// wider than that keeps a line of its own. Existing line breaks stay.
QString WrapCaption(const QString& caption, const QFontMetrics& metrics, int widthPixels);

} // namespace swivex
