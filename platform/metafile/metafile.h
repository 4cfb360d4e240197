#pragma once
// TMetafile: a WMF or EMF picture as a graphic. It is always transparent (what the picture
// does not cover keeps the canvas's pixels) and is played as vectors into whatever
// rectangle it is drawn in, so a stretched metafile stays sharp.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/graphic.h"
#include "platform/metafile/metafile_document.h"

namespace swivex {

class TMetafile : public TGraphic {
public:
    TMetafile() = default;
    TMetafile(const TMetafile& other); // shares the immutable document; not the handler
    TMetafile& operator=(const TMetafile&) = delete;

    bool Empty() const override { return !document_; }
    // The picture's size in pixels at 96 per inch; 0 when empty.
    int32_t Width() const override;
    int32_t Height() const override;
    // Always true; assignments are ignored and report no change.
    bool Transparent() const override { return true; }
    void SetTransparent(bool) override {}
    // Plays the picture into rect (logical coordinates of the canvas, its origin and clip
    // applied). A rectangle with a negative width or height mirrors the picture.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // Reads a WMF (with or without its placeable header) or an EMF. All or nothing: on
    // EInvalidGraphic("Metafile is not valid") the previous picture stays.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    // The bytes the picture was read from.
    std::vector<uint8_t> SaveToStream() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TMetafile"; }

    // True for an EMF, false for a WMF or an empty metafile.
    bool Enhanced() const;

private:
    std::shared_ptr<const MetafileDocument> document_;
};

} // namespace swivex
