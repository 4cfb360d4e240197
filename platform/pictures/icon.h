#pragma once
// TIcon: an icon file's chosen image (see DecodeIco for the rule), drawn alpha-blended over
// what the canvas has. An icon is always transparent; assigning Transparent is ignored.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/pixels.h"
#include "platform/graphics/graphic.h"

namespace swivex {

class TIcon : public TGraphic {
public:
    TIcon() = default;
    TIcon(const TIcon& other); // the file and its pixels; not the handler

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    bool Transparent() const override { return true; }
    void SetTransparent(bool) override {}

    // Scales the image into rect by nearest pixel and blends it by its alpha (source over).
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    // Reads an icon file; on error nothing changes. Notifies on success.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    // The file as it was read, every image included; empty for an empty icon.
    std::vector<uint8_t> SaveToStream() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TIcon"; }
    bool HasAlpha() const override { return !pixels_.empty(); }
    PixelBuffer32 AlphaPixels() const override { return pixels_; }

    // The chosen image, bottom row first, straight alpha (0xAARRGGBB).
    const PixelBuffer32& Pixels() const { return pixels_; }

private:
    std::vector<uint8_t> file_;
    PixelBuffer32 pixels_;
};

} // namespace swivex
