#pragma once
// TJPEGImage: a JPEG file, decoded at full size when it is read (so a broken file is
// refused at once and the previous picture stays), drawn as its opaque 24-bit bitmap.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/graphic.h"

namespace swivex {

class TJPEGImage : public TGraphic {
public:
    TJPEGImage();
    TJPEGImage(const TJPEGImage& other); // the file and its pixels; not the handler
    ~TJPEGImage() override;

    bool Empty() const override;
    int32_t Width() const override;
    int32_t Height() const override;

    // Scales the decoded picture into rect by nearest pixel; the stored Transparent flag
    // does not change how it is drawn.
    void Draw(TCanvas& canvas, const TRect& rect) const override;
    bool Opaque() const override;
    // Reads and decodes a JPEG file; on error (EJPEG, EPictureTooLarge) nothing changes.
    void LoadFromStream(std::span<const uint8_t> bytes) override;
    // Keeps the bytes themselves as the file it saves.
    void LoadFromFileBytes(std::vector<uint8_t> bytes) override;
    // The file exactly as it was read.
    std::vector<uint8_t> SaveToStream() const override;
    std::unique_ptr<TGraphic> Clone() const override;
    const char* ClassName() const override { return "TJPEGImage"; }

    // The decoded pixels as a 24-bit bitmap.
    const TBitmap& Bitmap() const { return *bitmap_; }

private:
    // Decodes bytes; keeps *given as the file when there is one, else a copy of bytes.
    void Load(std::span<const uint8_t> bytes, std::vector<uint8_t>* given);

    std::vector<uint8_t> file_;
    std::unique_ptr<TBitmap> bitmap_;
};

} // namespace swivex
