#pragma once
// The pictures the codecs' libraries decode for us (the classes below), each a graphic
// class decoded whole when it is read, so a broken file is refused at once and the previous
// picture stays. A picture with alpha (an alpha channel or a transparent colour) is drawn
// the way an icon is: blended by its alpha and transparent at all times. One without is
// drawn the way a JPEG is: as its opaque bitmap, keeping the stored Transparent flag.
// An animated picture (GIF, WebP, JPEG XL) has alpha when any of its frames may leave the
// canvas see-through; it keeps the file and decodes a frame only when it is shown.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/codecs/animation.h"
#include "platform/codecs/decoded_image.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace swivex {

class TRasterImage : public TGraphic {
public:
    ~TRasterImage() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;
    // With alpha always true, and assignments are ignored; without, the stored flag.
    bool Transparent() const override;
    void SetTransparent(bool value) override;
    // Scales into rect by nearest pixel; with alpha blended over the canvas (source over).
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    bool Opaque() const override;
    // Reads and decodes the file; on error (the kind's own EInvalidGraphic,
    // EPictureTooLarge) nothing changes. Notifies on success.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    // Keeps the bytes themselves as the file it saves.
    void LoadFromFileBytes(std::vector<uint8_t> bytes) override;
    // The file exactly as it was read.
    std::vector<uint8_t> SaveToStream() const override;

    bool HasAlpha() const override { return hasAlpha_; }
    PixelBuffer32 AlphaPixels() const override;
    // The decoded pixels of the frame shown (straight alpha in the top byte when HasAlpha).
    const TBitmap& Bitmap() const { return *bitmap_; }

    int FrameCount() const override { return frames_ ? frames_->FrameCount() : 1; }
    int CurrentFrame() const override { return frame_; }
    int FrameDelayMs(int index) const override;
    int FramePlays() const override { return frames_ ? frames_->Plays() : 1; }
    // Composes the frame into the picture's own pixels: no pixels are added.
    bool ShowFrame(int index) override;

protected:
    using Decoder = DecodedImage (*)(std::span<const uint8_t>);
    using FrameOpener = std::unique_ptr<FrameDecoder> (*)(std::span<const uint8_t>);
    explicit TRasterImage(Decoder decode, FrameOpener openFrames = nullptr);
    // The file, its pixels and the frame shown; not the handler.
    TRasterImage(const TRasterImage& other);

private:
    // Decodes bytes; keeps *given as the file when there is one, else a copy of bytes.
    void Load(std::span<const uint8_t> bytes, std::vector<uint8_t>* given);

    Decoder decode_;
    FrameOpener openFrames_;
    std::vector<uint8_t> file_;
    std::unique_ptr<TBitmap> bitmap_;
    // Over file_; null for a still picture.
    std::unique_ptr<FrameDecoder> frames_;
    int frame_ = 0;
    bool hasAlpha_ = false;
};

// One class per kind, so the registry and stored descriptions can name them.
class TPngImage final : public TRasterImage {
public:
    TPngImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TPngImage"; }
};

// Animated when the file holds several frames.
class TGifImage final : public TRasterImage {
public:
    TGifImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TGifImage"; }
};

// Animated when the file holds several frames.
class TWebpImage final : public TRasterImage {
public:
    TWebpImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TWebpImage"; }
};

// The first page, upright by its orientation tag.
class TTiffImage final : public TRasterImage {
public:
    TTiffImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TTiffImage"; }
};

// The primary picture, upright by the file's rotation and mirror.
class THeicImage final : public TRasterImage {
public:
    THeicImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "THeicImage"; }
};

// The primary picture, upright by the file's rotation and mirror.
class TAvifImage final : public TRasterImage {
public:
    TAvifImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TAvifImage"; }
};

// Upright by the file's orientation; animated when the file holds several frames.
class TJxlImage final : public TRasterImage {
public:
    TJxlImage();
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TJxlImage"; }
};

} // namespace swivex
