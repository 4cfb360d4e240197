/*
 * Draws bevel frames and single lines of text straight onto a canvas, changing only brush settings
 * on it and putting back what it changed. Both text functions end in DrawAligned, which works out
 * the starting column and clips; DrawLabelText first resolves the ampersands, while
 * DrawCentredCaption first narrows the rectangle to one centred line and passes the text as
 * written.
 */
#include "platform/widgets/control_paint.h"

#include "platform/graphics/color.h"

namespace swivex {

void DrawBevelFrame(TCanvas& canvas, const TRect& r, BevelCut cut) {
    if (r.Width() <= 0 || r.Height() <= 0) return;
    const TColor topLeft = cut == BevelCut::Lowered ? clBtnShadow : clBtnHighlight;
    const TColor bottomRight = cut == BevelCut::Lowered ? clBtnHighlight : clBtnShadow;
    const TColor savedBrush = canvas.Brush().Color();
    const TBrushStyle savedStyle = canvas.Brush().Style();
    canvas.Brush().SetStyle(bsSolid);
    // The top edge stops short of the right one and the left edge of the bottom one, so a
    // two-pixel-high box reads as a dark line over a light one.
    canvas.Brush().SetColor(bottomRight);
    // The bottom and right edges go first and own the shared corners; the top and left strips end
    // one pixel early so they don't paint over them.
    canvas.FillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom});
    canvas.FillRect({r.Right - 1, r.Top, r.Right, r.Bottom});
    canvas.Brush().SetColor(topLeft);
    canvas.FillRect({r.Left, r.Top, r.Right - 1, r.Top + 1});
    canvas.FillRect({r.Left, r.Top, r.Left + 1, r.Bottom - 1});
    canvas.Brush().SetColor(savedBrush);
    canvas.Brush().SetStyle(savedStyle);
}

namespace {

// Reads left to right and takes a doubled mark as a pair, so "A&&B &C" becomes "A&B C"; a lone
// mark at the very end is dropped too.
QString ShownText(const QString& text, Ampersands ampersands) {
    if (ampersands == Ampersands::Literal) return text;
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                shown += u'&';
                ++i;
            }
            continue;
        }
        shown += text[i];
    }
    return shown;
}

void DrawAligned(TCanvas& canvas, const TRect& rect, const QString& text, TAlignment alignment) {
    if (text.isEmpty() || rect.Width() <= 0 || rect.Height() <= 0) return;
    const int32_t width = canvas.TextWidth(text);
    int32_t x = rect.Left;
    if (alignment == taRightJustify) x = rect.Right - width;
    // Text wider than the rectangle gives a negative difference: 60 in a width of 50 starts 5
    // pixels left of it, so both ends are clipped.
    if (alignment == taCenter) x = rect.Left + (rect.Width() - width) / 2;
    const TBrushStyle saved = canvas.Brush().Style();
    canvas.Brush().SetStyle(bsClear); // the text only; the background is the caller's
    canvas.TextRect(rect, x, rect.Top, text);
    canvas.Brush().SetStyle(saved);
}

} // namespace

void DrawLabelText(TCanvas& canvas, const TRect& rect, const QString& text, TAlignment alignment,
                   Ampersands ampersands) {
    DrawAligned(canvas, rect, ShownText(text, ampersands), alignment);
}

void DrawCentredCaption(TCanvas& canvas, const TRect& rect, const QString& text) {
    if (text.isEmpty()) return;
    const int32_t height = canvas.TextHeight(text);
    const TRect line{rect.Left, rect.Top + (rect.Height() - height) / 2, rect.Right,
                     rect.Top + (rect.Height() - height) / 2 + height};
    DrawAligned(canvas, line, text, taCenter);
}

} // namespace swivex
