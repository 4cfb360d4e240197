// TSwivex playing an animated picture: frames in order for their delays and as often as the
// file says, stepping, waiting while hidden, the stored Animate flag, and each frame painted
// exactly as the still picture made of it, turned the same way, nearest and smooth.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <malloc.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "control/swivex.h"
#include "platform/codecs/gif_decoder.h"
#include "platform/components/stored_description.h"
#include "platform/pictures/raster_image.h"
#include "tests/control/swivex_fixtures.h"
#include "tests/platform/codecs/animation_files.h"

namespace swivex::test {
namespace {

constexpr uint8_t kClear = 3; // the white entry stands for see-through in the stills below

// Four frames on a 12 x 8 canvas, 20 ms each: red all over, a green block cleared away
// after it, a blue block undone after it, a green strip. See-through once the block is gone.
GifFile Animation(int repetitions = -1) {
    return WriteGif(12, 8,
                    {{0, 0, 12, 8, 0, 2},
                     {3, 2, 6, 4, 1, 2, DISPOSE_BACKGROUND},
                     {8, 4, 4, 4, 2, 2, DISPOSE_PREVIOUS},
                     {0, 6, 12, 2, 1, 2}},
                    repetitions);
}

std::unique_ptr<TGifImage> GifOf(const std::vector<uint8_t>& bytes) {
    auto gif = std::make_unique<TGifImage>();
    gif->LoadFromStream(bytes);
    return gif;
}

// A still GIF of the frame's pixels: one frame, see-through where the frame is.
std::unique_ptr<TGifImage> StillOf(const PixelBuffer32& frame) {
    GifFrameSpec still{0, 0, frame.width, frame.height, 0, 0, DISPOSAL_UNSPECIFIED, kClear};
    for (int32_t y = frame.height - 1; y >= 0; --y) { // top row first
        for (int32_t x = 0; x < frame.width; ++x) {
            const uint32_t p = frame.at(x, y);
            const auto* c = std::find(std::begin(kGifColours), std::end(kGifColours), p);
            still.indices.push_back(p >> 24 == 0 ? kClear : static_cast<uint8_t>(c - std::begin(kGifColours)));
        }
    }
    return GifOf(WriteGif(frame.width, frame.height, {still}).bytes);
}

const PixelBuffer32& Shown(const TSwivex& s) {
    return dynamic_cast<const TRasterImage&>(*s.Picture().Graphic()).Bitmap().Pixels();
}

// Runs the event loop until done says so or two seconds passed; whether it did.
bool Await(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
}

struct Played {
    Surface parent{40, 40};
    TSwivex* s;
    std::vector<int> frames; // as OnFrame saw them

    explicit Played(const GifFile& file) : s(new TSwivex(&parent)) {
        s->SetParent(&parent);
        s->SetBounds(0, 0, 40, 40);
        s->OnFrame = [this](TObject*) { frames.push_back(s->CurrentFrame()); };
        ShowGraphic(*s, *GifOf(file.bytes));
    }
};

TEST(SwivexAnimation, PlaysTheFramesInOrderAsOftenAsTheFileSays) {
    const struct {
        int repetitions;
        std::vector<int> frames;
    } cases[] = {
        {-1, {1, 2, 3}},          // once
        {1, {1, 2, 3, 0, 1, 2, 3}}, // twice
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.repetitions);
        Played p(Animation(c.repetitions));
        EXPECT_EQ(p.s->FrameCount(), 4);
        ASSERT_TRUE(Await([&] { return p.frames.size() >= c.frames.size(); }));
        Settle(100); // five delays more: nothing follows
        EXPECT_EQ(p.frames, c.frames);
        EXPECT_EQ(p.s->CurrentFrame(), 3);
    }
}

TEST(SwivexAnimation, StopsAtTheLastGoodFrameBeforeABrokenOne) {
    GifFile file = Animation(0);
    // The last frame's codes after its descriptor, code size and sub-block length: codes no
    // table holds, found only when the frame is decoded.
    file.bytes[file.lastFrameAt + 12] = 0xFF;
    file.bytes[file.lastFrameAt + 13] = 0xFF;
    Played p(file);
    ASSERT_EQ(p.s->FrameCount(), 4);
    ASSERT_TRUE(Await([&] { return p.frames.size() >= 3; }));
    Settle(100);
    EXPECT_EQ(p.frames, (std::vector<int>{1, 2, 2})); // the third step met the broken frame
    EXPECT_EQ(p.s->FrameCount(), 3);
    EXPECT_EQ(p.s->CurrentFrame(), 2);
    EXPECT_FALSE(p.s->TurnedSize().width == 0);
    const PixelBuffer32 last = Shown(*p.s);
    p.s->SetCurrentFrame(0);
    p.s->SetCurrentFrame(2);
    EXPECT_EQ(Shown(*p.s), last);
}

TEST(SwivexAnimation, PlaysForEverWhenTheFileSaysSo) {
    Played p(Animation(0));
    EXPECT_TRUE(Await([&] { return p.frames.size() >= 10; }));
}

TEST(SwivexAnimation, WaitsWhileHiddenOrOffScreenOrSwitchedOff) {
    const std::function<void(TSwivex&, bool)> ways[] = {
        [](TSwivex& s, bool on) { s.SetVisible(on); },
        [](TSwivex& s, bool on) { s.SetOnScreen(on); },
        [](TSwivex& s, bool on) { s.SetAnimate(on); },
    };
    for (std::size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        Played p(Animation(0));
        ways[i](*p.s, false);
        Settle(30); // a hidden control hears one tick at most, and stops
        const std::size_t before = p.frames.size();
        Settle(100);
        EXPECT_EQ(p.frames.size(), before);
        ways[i](*p.s, true);
        p.parent.Paint(); // a control seen again is painted
        EXPECT_TRUE(Await([&] { return p.frames.size() >= before + 3; }));
    }
}

TEST(SwivexAnimation, StepsAPausedAnimationAndRepaintsOnlyThePicture) {
    Played p(Animation(0));
    p.s->SetAnimate(false);
    p.parent.invalidated.clear();
    p.s->SetCurrentFrame(2);
    EXPECT_EQ(p.s->CurrentFrame(), 2);
    EXPECT_EQ(p.frames, std::vector<int>{2});
    ASSERT_FALSE(p.parent.invalidated.empty());
    for (int bad : {-1, 4, 2}) { // outside, or the frame shown: nothing happens
        p.s->SetCurrentFrame(bad);
    }
    EXPECT_EQ(p.frames, std::vector<int>{2});
    p.s->SetCurrentFrame(0);
    EXPECT_EQ(Shown(*p.s), DecodeGif(Animation().bytes).pixels);
    Settle(60);
    EXPECT_EQ(p.frames, (std::vector<int>{2, 0}));
}

TEST(SwivexAnimation, EachFrameIsPaintedAsTheStillPictureOfIt) {
    const GifFile file = Animation();
    struct Options {
        bool smooth, stretch, crop;
    };
    for (const long double angle : {0.0L, 30.0L, -117.5L}) {
        for (const Options o : {Options{false, false, false}, Options{true, false, false}, Options{false, true, false},
                                Options{true, true, false}, Options{false, false, true}, Options{true, true, true}}) {
            Surface parent(40, 40), still(40, 40);
            auto* a = new TSwivex(&parent);
            auto* b = new TSwivex(&still);
            for (auto [s, on] : {std::pair{a, &parent}, std::pair{b, &still}}) {
                s->SetParent(on);
                s->SetBounds(0, 0, 40, 40);
                s->SetAnimate(false);
                s->SetAngle(angle);
                s->SetSmooth(o.smooth);
                s->SetStretch(o.stretch);
                s->SetCropCorners(o.crop);
            }
            ShowGraphic(*a, *GifOf(file.bytes));
            for (int i = 0; i < a->FrameCount(); ++i) {
                SCOPED_TRACE(testing::Message() << "angle " << static_cast<double>(angle) << " smooth " << o.smooth
                                                << " stretch " << o.stretch << " crop " << o.crop << " frame " << i);
                a->SetCurrentFrame(i);
                ShowGraphic(*b, *StillOf(Shown(*a)));
                EXPECT_EQ(parent.Paint()->Pixels(), still.Paint()->Pixels());
            }
            // Turned while it plays: the frame shown takes the new angle.
            a->SetAngle(angle + 10);
            b->SetAngle(angle + 10);
            EXPECT_EQ(parent.Paint()->Pixels(), still.Paint()->Pixels());
        }
    }
}

TEST(SwivexAnimation, AnimateIsStoredOnlyWhenOff) {
    RegisterSwivexClass();
    for (const bool on : {true, false}) {
        TSwivex s(nullptr);
        s.SetName("Swivex1");
        s.SetAnimate(on);
        const std::string text = WriteComponent(s);
        EXPECT_EQ(text.find("Animate = False") != std::string::npos, !on) << text;
        EXPECT_EQ(text.find("Animate = True"), std::string::npos) << text;
        auto copy = ReadComponent(text);
        auto* r = dynamic_cast<TSwivex*>(copy.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Animate(), on);
        EXPECT_EQ(WriteComponent(*r), text);
    }
}

std::size_t HeapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// A long animation is played one frame at a time: stepping through a thousand 500 x 500
// frames holds no more than three canvases beyond the file at any step.
TEST(SwivexAnimation, ALongAnimationHoldsAFewFramesAtATime) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizer's allocator keeps its own books, which mallinfo2 does not see";
#endif
    std::vector<GifFrameSpec> frames = {{0, 0, 500, 500, 0, 4}};
    for (int i = 1; i < 1000; ++i) {
        frames.push_back({(i * 37) % 450, (i * 91) % 450, 50, 50, static_cast<uint8_t>(i % 3), 4,
                          i % 3 == 0 ? DISPOSE_PREVIOUS : i % 3 == 1 ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT});
    }
    const GifFile file = WriteGif(500, 500, frames);
    const std::size_t canvas = 500 * 500 * 4;
    const std::size_t before = HeapInUse();
    {
        Surface parent(60, 60);
        auto* s = new TSwivex(&parent);
        s->SetParent(&parent);
        s->SetBounds(0, 0, 60, 60);
        s->SetAnimate(false);
        s->SetStretch(true);
        s->SetAngle(30);
        {
            auto gif = GifOf(file.bytes);
            ShowGraphic(*s, *gif);
        }
        ASSERT_EQ(s->FrameCount(), 1000);
        std::size_t most = 0;
        for (int i = 1; i < 1000; ++i) {
            s->SetCurrentFrame(i);
            if (i % 100 == 0) {
                parent.Paint();
            }
            most = std::max(most, HeapInUse());
        }
        EXPECT_EQ(s->CurrentFrame(), 999);
        const std::size_t held = most > before ? most - before : 0;
        RecordProperty("HeldBeyondTheFileInCanvases",
                       std::to_string((double(held) - double(file.bytes.size())) / canvas));
        EXPECT_LE(held, file.bytes.size() + 3 * canvas)
            << "file " << file.bytes.size() << ", canvas " << canvas;
    }
}

} // namespace
} // namespace swivex::test
