#pragma once
// Small fixtures for the TSwivex tests: tiny bitmaps made in code, a parent that paints its
// children into a bitmap, and stand-in graphics for the kinds a bitmap is not.

#include <memory>
#include <stdexcept>
#include <vector>

#include "control/swivex.h"
#include "platform/graphics/bitmap.h"
#include "platform/components/win_control.h"
#include "platform/errors.h"
#include "platform/graphics/canvas.h"
#include "platform/pictures/picture.h"

namespace swivex::test {

// Source over, premultiplied, as the canvas lays a run on a bitmap (whose fourth byte stays).
inline uint32_t Over(uint32_t source, uint32_t beneath) {
    const uint32_t a = source >> 24;
    uint32_t out = beneath & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t rest = ((beneath >> shift) & 0xFF) * (255 - a);
        out |= (((source >> shift) & 0xFF) + (2 * rest + 255) / 510) << shift;
    }
    return out;
}

// w x h pixels of one colour (a plain 0x00BBGGRR value).
inline std::unique_ptr<TBitmap> SolidBitmap(int32_t w, int32_t h, TColor color) {
    auto b = std::make_unique<TBitmap>();
    b->Canvas().Brush().SetColor(color);
    b->SetSize(w, h);
    return b;
}

// Installs a copy of g as the control's picture (the container notifies).
inline void ShowGraphic(TSwivex& s, const TGraphic& g) { s.Picture().SetGraphic(&g); }
inline void RemoveGraphic(TSwivex& s) { s.SetPicture(nullptr); }

// A parent that paints its windowless children into a bitmap of its size, white unless
// another colour is given.
class Surface : public TWinControl {
public:
    Surface(int32_t w, int32_t h) : TWinControl(nullptr) { SetBounds(0, 0, w, h); }
    void InvalidateRect(const TRect& r) override { invalidated.push_back(r); }
    std::unique_ptr<TBitmap> Paint(TColor background = clWhite) {
        auto b = SolidBitmap(Width(), Height(), background);
        PaintControls(b->Canvas(), ClientRect());
        return b;
    }
    std::vector<TRect> invalidated;
};

// A graphic that is not a bitmap: it covers its area except a one-pixel border with its
// colour. As "TIcon" or "TMetafile" it is transparent at all times, as the real ones are;
// otherwise it keeps its flag like a JPEG picture. Drawing throws when failDraw is set.
class StandInGraphic : public TGraphic {
public:
    StandInGraphic(const char* className, int32_t w, int32_t h, TColor color)
        : className_(className), w_(w), h_(h), color_(color) {}
    bool Empty() const override { return w_ == 0 || h_ == 0; }
    int32_t Width() const override { return w_; }
    int32_t Height() const override { return h_; }
    bool Transparent() const override { return AlwaysTransparent() || TGraphic::Transparent(); }
    void SetTransparent(bool value) override {
        if (!AlwaysTransparent()) {
            TGraphic::SetTransparent(value);
        }
    }
    void Draw(TCanvas& canvas, const TRect& r) const override {
        if (failDraw) {
            throw EOutOfResources("Out of system resources");
        }
        canvas.Brush().SetColor(color_);
        canvas.FillRect({r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1});
    }
    void LoadFromStream(std::span<const uint8_t>) override {}
    std::vector<uint8_t> SaveToStream() const override { return {}; }
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<StandInGraphic>(*this); }
    const char* ClassName() const override { return className_; }
    bool failDraw = false;

private:
    bool AlwaysTransparent() const {
        return std::string_view(className_) == "TIcon" || std::string_view(className_) == "TMetafile";
    }
    const char* className_;
    int32_t w_, h_;
    TColor color_;
};

} // namespace swivex::test
