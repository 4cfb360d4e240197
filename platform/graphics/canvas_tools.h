#pragma once
// The drawing tools of a canvas: pen (lines and outlines), brush (fills), font (text).

#include <cstdint>
#include <string>

#include "platform/graphics/color.h"

class QFont;

namespace swivex {

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear };
enum TBrushStyle { bsSolid, bsClear };

class TPen {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    // Width in pixels; values below 1 draw as 1.
    int32_t Width() const { return width_; }
    void SetWidth(int32_t width) { width_ = width; }
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle style) { style_ = style; }

private:
    TColor color_ = clBlack;
    int32_t width_ = 1;
    TPenStyle style_ = psSolid;
};

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle style) { style_ = style; }

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = bsSolid;
};

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = uint8_t; // a set of TFontStyle bits

inline constexpr int32_t kScreenPixelsPerInch = 96;

class TFont {
public:
    // DejaVu Sans covers Latin, Greek and Cyrillic.
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Size in points at 96 pixels per inch; Height is the same in pixels, negative for the
    // character height without internal leading (the usual form).
    int32_t Size() const;
    void SetSize(int32_t points);
    int32_t Height() const { return height_; }
    void SetHeight(int32_t pixels) { height_ = pixels; }
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style) { style_ = style; }

    QFont ToQFont() const;

private:
    std::string name_ = "DejaVu Sans";
    int32_t height_ = -11; // 8 points
    TColor color_ = clWindowText;
    TFontStyles style_ = 0;
};

} // namespace swivex
