#pragma once
// How the windowless controls and panels draw themselves on a canvas: bevels, frames,
// label text. All coordinates are the canvas's logical ones.

#include <QString>

#include "core/geometry.h"
#include "platform/graphics/canvas.h"

namespace swivex {

enum class BevelCut { Lowered, Raised };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// A one-pixel frame along the rectangle's edges: a lowered one is dark on the top and left
// edges and light on the bottom and right, a raised one the other way round. A rectangle
// two pixels high shows as an engraved line.
void DrawBevelFrame(TCanvas& canvas, const TRect& rect, BevelCut cut);

// Which "&" marks an accelerator: with Literal, every character shows as written.
enum class Ampersands { Literal, MarkAccelerator };

// One line of text at the top of rect, aligned within it and clipped to it, in the canvas's
// font. With Ampersands::MarkAccelerator "&&" shows one "&" and a single "&" is dropped.
void DrawLabelText(TCanvas& canvas, const TRect& rect, const QString& text, TAlignment alignment,
                   Ampersands ampersands);

// The caption of a panel, centred in rect, one line.
void DrawCentredCaption(TCanvas& canvas, const TRect& rect, const QString& text);

} // namespace swivex
