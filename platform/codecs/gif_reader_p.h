#pragma once
// A GIF file read frame by frame with giflib, each frame drawn onto a canvas that the
// caller keeps: the first frame for a still picture, and the frames in turn for an
// animation, which disposes of each one as its graphic control says before drawing the next.

#include <cstdint>
#include <span>

#include "core/pixels.h"

struct GifFileType;

namespace swivex::codec_detail {

struct GifFrame {
    // On the logical screen, pixels from its top left corner.
    int64_t left = 0, top = 0, width = 0, height = 0;
    int transparentIndex = -1; // none
    int disposal = 0;          // as the graphic control extension says (0 to 3)
    int delayCentiseconds = 0;
};

class GifReader {
public:
    // Reads the header and the global colour table; throws MalformedData.
    explicit GifReader(std::span<const uint8_t> bytes);
    ~GifReader();
    GifReader(const GifReader&) = delete;
    GifReader& operator=(const GifReader&) = delete;

    int64_t ScreenWidth() const;
    int64_t ScreenHeight() const;
    // Reads on to the next frame's descriptor, taking the extensions before it; false at
    // the end of the file. Throws MalformedData.
    bool NextFrame(GifFrame& frame);
    // Decodes the frame that NextFrame found onto `canvas` (bottom row first, reaching at
    // least the frame's right and bottom edges): its transparent colour leaves the canvas as
    // it was, every other index becomes an opaque colour of the frame's own colour table or
    // else the global one (black past the table's end). Throws MalformedData when the
    // frame's data ends early or is broken; the rows drawn by then stay drawn.
    void DrawFrame(const GifFrame& frame, PixelBuffer32& canvas);
    // Reads past the frame that NextFrame found without decoding it; throws MalformedData
    // when its data ends early.
    void SkipFrame();
    // The repetitions the NETSCAPE2.0 (or ANIMEXTS1.0) block asked for among the extensions
    // read so far: 0 for ever, -1 when there was none.
    int Repetitions() const { return repetitions_; }

private:
    struct Source {
        std::span<const uint8_t> bytes;
        std::size_t at = 0;
    };
    static int Read(GifFileType* gif, uint8_t* out, int count);
    Source source_;
    GifFileType* gif_ = nullptr;
    int repetitions_ = -1;
};

} // namespace swivex::codec_detail
