#pragma once
// The base of every picture kind: size, transparency flag, drawing, streaming, change
// notification.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "core/geometry.h"
#include "core/pixels.h"
#include "platform/object.h"

namespace swivex {

class TCanvas;

class TGraphic : public TPersistent {
public:
    virtual bool Empty() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual bool Transparent() const;        // the stored flag
    virtual void SetTransparent(bool value); // stores; Changed() when it differs
    // Draws the graphic scaled into rect (its own size when rect is Width x Height);
    // pixels it does not cover keep what the canvas had.
    virtual void Draw(TCanvas& canvas, const TRect& rect) const = 0;
    // Whether Draw sets every pixel of its rectangle (within the clip), so whatever lies
    // beneath need not be painted first.
    virtual bool Opaque() const { return false; }
    // Whether the picture carries alpha of its own (an alpha channel, or a kind such as an
    // icon or a drawing whose uncovered pixels are see-through), which AlphaPixels gives.
    virtual bool HasAlpha() const { return false; }
    // The picture at its own size with straight alpha (0xAARRGGBB), bottom row first; empty
    // for a kind without alpha. Throws like drawing it when memory runs out.
    virtual PixelBuffer32 AlphaPixels() const { return {}; }

    // Animation: a kind whose file holds several frames shows one of them at a time, frame
    // 0 when it is read. A still picture has one frame, shown for ever.
    virtual int FrameCount() const { return 1; }
    virtual int CurrentFrame() const { return 0; }
    // How long frame index shows when played, in milliseconds (a delay under 20 ms counts
    // as 100 ms, as browsers play it); 0 for a still picture.
    virtual int FrameDelayMs(int /*index*/) const { return 0; }
    // How many times the whole animation plays; 0 for ever.
    virtual int FramePlays() const { return 1; }
    // Shows frame index, decoded now, instead of the frame shown, without notifying: whoever
    // steps the animation rebuilds what it made of the picture. Size, alpha and transparency
    // stay as they are. False when a frame on the way is broken: FrameCount() then ends
    // before it, and the last good frame shows. Throws EOutOfMemory.
    virtual bool ShowFrame(int index) { return index == 0; }
    // Reads a complete picture file; all or nothing: on error nothing changes.
    virtual void LoadFromStream(std::span<const uint8_t> bytes) = 0;
    // The same for a file whose bytes the caller gives away: a kind that keeps its file for
    // saving keeps these bytes instead of a copy, so a large file is held once.
    virtual void LoadFromFileBytes(std::vector<uint8_t> bytes) { LoadFromStream(bytes); }
    // Writes a complete picture file that LoadFromStream reads back.
    virtual std::vector<uint8_t> SaveToStream() const = 0;
    virtual std::unique_ptr<TGraphic> Clone() const = 0;
    // The kind's class name ("TBitmap"), by which the format registry makes a stored one again.
    virtual const char* ClassName() const = 0;
    TNotifyEvent OnChange; // fired by Changed() with this as sender

protected:
    TGraphic() = default;
    // Copies the transparency flag, never the handler: a copy has its own listeners.
    TGraphic(const TGraphic& other) : TPersistent(), transparent_(other.transparent_) {}
    TGraphic& operator=(const TGraphic& other) {
        transparent_ = other.transparent_;
        return *this;
    }
    void Changed();

private:
    bool transparent_ = false;
};

} // namespace swivex
