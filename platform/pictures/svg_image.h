#pragma once
// TSvgImage: an SVG drawing as a graphic. Like a metafile it is always transparent (what
// it does not draw keeps the canvas's pixels) and is rendered as vectors into whatever
// rectangle it is drawn in, by librsvg (SVG 1.1 with CSS). Nothing the document names
// outside itself is read: a picture takes nothing from outside its own file.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/graphic.h"

namespace swivex {

class TSvgImage : public TGraphic {
public:
    TSvgImage();
    TSvgImage(const TSvgImage& other); // shares the parsed drawing; not the handler
    TSvgImage& operator=(const TSvgImage&) = delete;
    ~TSvgImage() override;

    bool Empty() const override { return !document_; }
    // The size from ReadSvgSize (96 pixels per inch), or librsvg's (the extent of what it
    // draws) when the file gives neither its sides nor a view box; 0 when empty.
    int32_t Width() const override;
    int32_t Height() const override;
    // Always true; assignments are ignored and report no change.
    bool Transparent() const override { return true; }
    void SetTransparent(bool) override {}
    // Renders the drawing's view box into rect (logical coordinates of the canvas), at the
    // canvas's device pixels and only where it can show.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // All or nothing: EInvalidGraphic "SVG image is not valid" for a file CheckSvgDocument
    // or librsvg refuses or one without a usable size, EPictureTooLarge for a size beyond
    // the limits.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    std::vector<uint8_t> SaveToStream() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TSvgImage"; }
    // A drawing covers only what it draws: the rest of its area is see-through.
    bool HasAlpha() const override { return document_ != nullptr; }
    // Drawn at its own size onto see-through pixels.
    PixelBuffer32 AlphaPixels() const override;

private:
    struct Document;
    std::shared_ptr<const Document> document_;
};

} // namespace swivex
