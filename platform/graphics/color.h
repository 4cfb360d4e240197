#pragma once
// Colour values: 0x00BBGGRR for a plain colour; a negative value names a system colour by
// its low byte; 0x02000000 marks a palette-relative colour.

#include <cstdint>

namespace swivex {

using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clLtGray = clSilver;
inline constexpr TColor clDkGray = clGray;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;

inline constexpr TColor kPaletteRelative = 0x02000000;
inline constexpr TColor kSystemColorFlag = static_cast<TColor>(0x80000000u);

// A system colour: the flag plus the index of the colour in its low byte.
constexpr TColor SystemColor(int index) { return kSystemColorFlag | (index & 0xFF); }

inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);

// The current RGB value (0x00BBGGRR) of the system colour with this index, read from the
// desktop palette at each call so that a theme change shows. Indices without a colour give
// black.
TColor SystemColorRGB(int index);

// A system colour (negative value) becomes its current RGB value; every other value,
// clNone and clDefault included, is returned unchanged.
TColor ColorToRGB(TColor color);

// A colour for drawing as a stored pixel 0x00RRGGBB (system colours converted first; the
// fourth byte is 0).
uint32_t PixelFromColor(TColor color);

// The stored pixel 0x00RRGGBB that a transparent colour keys: pixels whose red, green and
// blue equal its own are see-through. Any flag the colour carries (palette-relative) is
// dropped, and a system colour keys by its current value.
inline uint32_t SeeThroughKey(TColor color) { return PixelFromColor(color); }

// The plain colour 0x00BBGGRR of a stored pixel; its fourth byte is dropped.
constexpr TColor ColorFromPixel(uint32_t pixel) {
    return static_cast<TColor>(((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu));
}

} // namespace swivex
