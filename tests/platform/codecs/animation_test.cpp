// Animations read frame by frame: order, delays, disposal, loop counts, and files that break
// off, over small GIF and WebP files the tests write.

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "platform/codecs/animation.h"
#include "platform/codecs/jxl_decoder.h"
#include "platform/codecs/gif_decoder.h"
#include "platform/codecs/webp_decoder.h"
#include "platform/errors.h"
#include "tests/platform/codecs/animation_files.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex::test {
namespace {

constexpr uint32_t kRed = kGifColours[0], kGreen = kGifColours[1], kBlue = kGifColours[2];

PixelBuffer32 CanvasFor(const FrameDecoder& frames) {
    PixelBuffer32 canvas;
    canvas.width = frames.Width();
    canvas.height = frames.Height();
    canvas.pixels = AllocatePixels(canvas.width, canvas.height, 0xDEADBEEFu);
    return canvas;
}

// The pixels of a 2 x 1 canvas, left to right.
std::vector<uint32_t> Row(const PixelBuffer32& canvas) { return {canvas.at(0, 0), canvas.at(1, 0)}; }

GifFrameSpec Full(uint8_t index, int delayCs, int disposal = DISPOSAL_UNSPECIFIED) {
    return {0, 0, 2, 1, index, delayCs, disposal};
}

TEST(GifFrames, ComeInOrderWithTheDelaysBrowsersPlay) {
    const GifFile file = WriteGif(2, 1, {Full(0, 0), Full(1, 1), Full(2, 2), Full(3, 5)});
    const auto frames = OpenGifFrames(file.bytes);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->FrameCount(), 4);
    // 0 and 10 ms are under 20 ms: shown for 100 ms.
    const int delays[] = {100, 100, 20, 50};
    PixelBuffer32 canvas = CanvasFor(*frames);
    for (int i : {0, 1, 2, 3, 1, 0, 3}) { // on, back to an earlier one, on again
        SCOPED_TRACE(i);
        EXPECT_EQ(frames->DelayMs(i), delays[i]);
        ASSERT_TRUE(frames->Compose(i, canvas));
        EXPECT_EQ(Row(canvas), std::vector<uint32_t>(2, kGifColours[i]));
    }
}

TEST(GifFrames, FirstFrameIsTheStillPicture) {
    // A first frame that leaves the screen partly uncovered: see-through there.
    const GifFile file = WriteGif(2, 1, {{1, 0, 1, 1, 2, 10}, Full(0, 10)});
    const auto frames = OpenGifFrames(file.bytes);
    ASSERT_NE(frames, nullptr);
    PixelBuffer32 canvas = CanvasFor(*frames);
    ASSERT_TRUE(frames->Compose(0, canvas));
    EXPECT_EQ(canvas, DecodeGif(file.bytes).pixels);
    EXPECT_EQ(Row(canvas), (std::vector<uint32_t>{0u, kBlue}));
    EXPECT_TRUE(frames->SeeThrough());
}

struct DisposalCase {
    const char* name;
    int disposal; // of the middle frame, which covers the left pixel in green
    std::vector<uint32_t> third; // the canvas once the third frame drew the right pixel blue
};

TEST(GifFrames, DisposeOfEachFrameAsItSays) {
    const DisposalCase cases[] = {
        {"unspecified", DISPOSAL_UNSPECIFIED, {kGreen, kBlue}},
        {"keep", DISPOSE_DO_NOT, {kGreen, kBlue}},
        {"background: see-through", DISPOSE_BACKGROUND, {0u, kBlue}},
        {"previous", DISPOSE_PREVIOUS, {kRed, kBlue}},
    };
    for (const DisposalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GifFile file = WriteGif(2, 1, {Full(0, 10), {0, 0, 1, 1, 1, 10, c.disposal}, {1, 0, 1, 1, 2, 10}});
        const auto frames = OpenGifFrames(file.bytes);
        ASSERT_NE(frames, nullptr);
        // Only a frame cleared away leaves the canvas see-through: the picture has alpha.
        EXPECT_EQ(frames->SeeThrough(), c.disposal == DISPOSE_BACKGROUND);
        PixelBuffer32 canvas = CanvasFor(*frames);
        ASSERT_TRUE(frames->Compose(1, canvas));
        EXPECT_EQ(Row(canvas), (std::vector<uint32_t>{kGreen, kRed}));
        ASSERT_TRUE(frames->Compose(2, canvas));
        EXPECT_EQ(Row(canvas), c.third);
    }
}

TEST(GifFrames, TransparentPixelsShowTheFrameBefore) {
    GifFrameSpec clear = Full(3, 10);
    clear.transparentIndex = 3;
    const GifFile file = WriteGif(2, 1, {Full(0, 10), clear});
    const auto frames = OpenGifFrames(file.bytes);
    ASSERT_NE(frames, nullptr);
    PixelBuffer32 canvas = CanvasFor(*frames);
    ASSERT_TRUE(frames->Compose(1, canvas));
    EXPECT_EQ(Row(canvas), (std::vector<uint32_t>{kRed, kRed}));
}

TEST(GifFrames, PlayAsOftenAsTheLoopBlockSays) {
    struct {
        int repetitions; // -1: no block
        int plays;       // 0: for ever
    } const cases[] = {{-1, 1}, {0, 0}, {1, 2}, {4, 5}, {65535, 65536}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repetitions);
        const GifFile file = WriteGif(2, 1, {Full(0, 10), Full(1, 10)}, c.repetitions);
        const auto frames = OpenGifFrames(file.bytes);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->Plays(), c.plays);
    }
}

TEST(GifFrames, AStillFileIsNoAnimation) {
    EXPECT_EQ(OpenGifFrames(WriteGif(2, 1, {Full(0, 10)}).bytes), nullptr);
    const std::vector<uint8_t> junk = {'G', 'I', 'F', '8', '9', 'a', 1};
    EXPECT_EQ(OpenGifFrames(junk), nullptr);
}

TEST(GifFrames, PlayWhatIsGoodAndStopThere) {
    const std::vector<GifFrameSpec> three = {Full(0, 10), Full(1, 10), Full(2, 10)};
    const GifFile whole = WriteGif(2, 1, three);
    {
        SCOPED_TRACE("the last frame cut short");
        std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + static_cast<long>(whole.lastFrameAt) + 12);
        const auto frames = OpenGifFrames(cut);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->FrameCount(), 2);
    }
    {
        SCOPED_TRACE("a frame beyond the canvas");
        const auto frames = OpenGifFrames(WriteGif(2, 1, {Full(0, 10), Full(1, 10), {0, 0, 3, 1, 2, 10}}).bytes);
        ASSERT_NE(frames, nullptr);
        EXPECT_EQ(frames->FrameCount(), 2);
    }
    {
        SCOPED_TRACE("the last frame's data broken, found when it is decoded");
        std::vector<uint8_t> broken = whole.bytes;
        // After the descriptor (10 bytes), the code size and the sub-block's length: codes no
        // table holds.
        broken[whole.lastFrameAt + 12] = 0xFF;
        broken[whole.lastFrameAt + 13] = 0xFF;
        const auto frames = OpenGifFrames(broken);
        ASSERT_NE(frames, nullptr);
        ASSERT_EQ(frames->FrameCount(), 3);
        PixelBuffer32 canvas = CanvasFor(*frames);
        EXPECT_FALSE(frames->Compose(2, canvas));
        EXPECT_EQ(frames->FrameCount(), 2);
        EXPECT_EQ(Row(canvas), std::vector<uint32_t>(2, kGreen)); // the last good frame
        EXPECT_TRUE(frames->Compose(0, canvas));
        EXPECT_FALSE(frames->Compose(2, canvas));
    }
}

std::vector<uint32_t> Solid(uint32_t argb) { return std::vector<uint32_t>(4, argb); }

TEST(WebpFrames, ComeInOrderComposedWithTheirDurationsAndLoops) {
    // 2 x 2 canvases; the middle one half see-through, so blending shows what lies beneath.
    const std::vector<uint32_t> half = {0x00000000u, 0xFF00FF00u, 0x00000000u, 0xFF00FF00u};
    const std::vector<uint8_t> bytes =
        WriteWebp(2, 2, {{Solid(0xFFFF0000u), 40}, {half, 10}, {Solid(0xFF0000FFu), 250}}, 3);
    const auto frames = OpenWebpFrames(bytes);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->FrameCount(), 3);
    EXPECT_EQ(frames->Plays(), 3);
    EXPECT_EQ(frames->DelayMs(0), 40);
    EXPECT_EQ(frames->DelayMs(1), 100); // under 20 ms
    EXPECT_EQ(frames->DelayMs(2), 250);
    PixelBuffer32 canvas = CanvasFor(*frames);
    ASSERT_TRUE(frames->Compose(0, canvas));
    EXPECT_EQ(canvas, DecodeWebp(bytes).pixels);
    // The encoder chose how to code the frames; what the canvas shows is what was given.
    ASSERT_TRUE(frames->Compose(1, canvas));
    for (int32_t y = 0; y < 2; ++y) {
        EXPECT_EQ(canvas.at(1, y), 0xFF00FF00u);
    }
    ASSERT_TRUE(frames->Compose(2, canvas));
    EXPECT_EQ(canvas.pixels, AllocatePixels(2, 2, 0xFF0000FFu));
    ASSERT_TRUE(frames->Compose(1, canvas));
    EXPECT_EQ(canvas.at(1, 0), 0xFF00FF00u);
}

TEST(WebpFrames, AStillOrBrokenFileIsNoAnimation) {
    const std::vector<uint8_t> bytes = WriteWebp(2, 2, {{Solid(0xFFFF0000u), 40}, {Solid(0xFF00FF00u), 40}});
    EXPECT_EQ(OpenWebpFrames(std::vector<uint8_t>(bytes.begin(), bytes.end() - 10)), nullptr);
    EXPECT_EQ(OpenWebpFrames(WriteWebp(2, 2, {{Solid(0xFFFF0000u), 40}})), nullptr);
}

TEST(WebpFrames, AnAnimationCutShortPlaysItsWholeFrames) {
    const std::vector<uint8_t> bytes =
        WriteWebp(2, 2, {{Solid(0xFFFF0000u), 40}, {Solid(0xFF00FF00u), 40}, {Solid(0xFF0000FFu), 40}});
    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3); // into the last frame
    const auto frames = OpenWebpFrames(cut);
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->FrameCount(), 2);
    PixelBuffer32 canvas = CanvasFor(*frames);
    ASSERT_TRUE(frames->Compose(0, canvas));
    EXPECT_EQ(canvas.pixels, AllocatePixels(2, 2, 0xFFFF0000u));
    EXPECT_EQ(DecodeWebp(cut).pixels, canvas);
    ASSERT_TRUE(frames->Compose(1, canvas));
    EXPECT_EQ(canvas.pixels, AllocatePixels(2, 2, 0xFF00FF00u));
    // Cut within its first chunk's header: each prefix copied, so that nothing past it can be
    // read (found by the frames fuzz target: 15 bytes were compared as 16).
    for (std::size_t n = 0; n < 30; ++n) {
        const std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(OpenWebpFrames(prefix), nullptr) << n;
        EXPECT_THROW(DecodeWebp(prefix), EInvalidGraphic) << n;
    }
}

// Where a pixel is clear its colour does not count.
bool SameShown(const PixelBuffer32& a, const PixelBuffer32& b) {
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        const uint32_t p = a.pixels[i], q = b.pixels[i];
        if (p != q && ((p >> 24) != 0 || (q >> 24) != 0)) return false;
    }
    return true;
}

// One animation in three files: the GIF, and the WebP and JPEG XL the field's tools made of
// it losslessly. Every frame, delay and loop count agrees.
TEST(AnimatedFixtures, TheSameAnimationInEveryKindPlaysAlike) {
    const std::vector<uint8_t> gifBytes = ReadFixture("gif-animated.gif"), webpBytes = ReadFixture("webp-animated.webp"),
                               jxlBytes = ReadFixture("jxl-animated.jxl");
    const auto gif = OpenGifFrames(gifBytes);
    const auto webp = OpenWebpFrames(webpBytes);
    const auto jxl = OpenJxlFrames(jxlBytes);
    ASSERT_TRUE(gif && webp && jxl);
    ASSERT_GE(gif->FrameCount(), 2);
    PixelBuffer32 a = CanvasFor(*gif), b = CanvasFor(*webp), c = CanvasFor(*jxl);
    for (const FrameDecoder* other : {webp.get(), jxl.get()}) {
        EXPECT_EQ(other->FrameCount(), gif->FrameCount());
        for (int i = 0; i < gif->FrameCount() && i < other->FrameCount(); ++i) {
            EXPECT_EQ(other->DelayMs(i), gif->DelayMs(i)) << "frame " << i;
        }
    }
    EXPECT_EQ(webp->Plays(), gif->Plays());
    EXPECT_EQ(jxl->Plays(), gif->Plays());
    for (int i = 0; i < gif->FrameCount(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(gif->Compose(i, a));
        ASSERT_TRUE(webp->Compose(i, b));
        ASSERT_TRUE(jxl->Compose(i, c));
        EXPECT_TRUE(SameShown(a, b));
        EXPECT_TRUE(SameShown(a, c));
    }
    ASSERT_TRUE(jxl->Compose(0, c));
    EXPECT_TRUE(SameShown(c, DecodeJxl(jxlBytes).pixels));
}

// Every seed of the decoders' fuzz targets, and every prefix of the animated ones, opens as
// an animation or not and walks its frames without a crash or an error escaping.
TEST(AnimatedFixtures, EverySeedAndPrefixWalksItsFramesOrIsNoAnimation) {
    using Opener = std::unique_ptr<FrameDecoder> (*)(std::span<const uint8_t>);
    const struct {
        const char* corpus;
        Opener open;
    } kinds[] = {{"gif_fuzzer", OpenGifFrames}, {"webp_fuzzer", OpenWebpFrames}, {"jxl_fuzzer", OpenJxlFrames}};
    const auto walk = [](const FrameDecoder& f) {
        EXPECT_GE(f.FrameCount(), 2);
        return int64_t{f.Width()} * f.Height() <= (int64_t{1} << 22); // larger: opened, not drawn
    };
    for (const auto& kind : kinds) {
        const std::filesystem::path seeds = std::filesystem::path(SWIVEX_FUZZ_CORPUS) / kind.corpus;
        for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
            SCOPED_TRACE(entry.path().string());
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            // A canvas beyond the limits is refused as the still decoder refuses it.
            const auto open = [&kind](std::span<const uint8_t> b) -> std::unique_ptr<FrameDecoder> {
                try {
                    return kind.open(b);
                } catch (const EPictureTooLarge&) {
                    return nullptr;
                }
            };
            const bool animated = open(bytes) != nullptr;
            for (std::size_t size = animated ? 0 : bytes.size(); size <= bytes.size(); ++size) {
                const auto frames = open(std::span<const uint8_t>(bytes.data(), size));
                if (!frames || !walk(*frames)) continue;
                PixelBuffer32 canvas = CanvasFor(*frames);
                for (int i : {frames->FrameCount() - 1, 0, 1}) {
                    if (i < frames->FrameCount()) frames->Compose(i, canvas);
                }
            }
        }
    }
}

} // namespace
} // namespace swivex::test
