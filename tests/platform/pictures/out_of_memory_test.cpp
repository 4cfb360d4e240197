// Memory that runs out while a picture is read or copied: the platform's error naming the
// picture's size, and the picture as it was. Allocations from a chosen size up fail in this
// test program, so no test needs the memory it runs out of.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/errors.h"
#include "platform/pictures/icon.h"
#include "platform/pictures/jpeg_image.h"
#include "platform/pictures/raster_image.h"
#include "platform/pictures/svg_image.h"
#include "tests/platform/codecs/fixture_files.h"
#include "tests/support/failing_new.h"

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;

// What a call threw while allocations from failFrom bytes up failed: the message of the
// platform's EOutOfMemory, or a description of anything else.
std::string FailureOf(std::size_t failFrom, const std::function<void()>& call) {
    try {
        const test::FailAllocationsFrom failing(failFrom);
        call();
    } catch (const EOutOfMemory& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "a raw std::bad_alloc";
    } catch (const std::exception& e) {
        return std::string("another error: ") + e.what();
    }
    return "no error";
}

// A file followed by 64 KiB it does not use (after a PNG's end chunk, a JPEG's end marker,
// an icon's last image, an SVG's root element): the copy of the file kept with the picture
// is then larger than anything the decoding takes.
Bytes Padded(Bytes file, uint8_t padding = 0) {
    file.resize(file.size() + (64u << 10), padding);
    return file;
}

constexpr std::size_t kPaddedFileOnly = 32u << 10;

struct LoadCase {
    const char* name;
    std::function<std::unique_ptr<TGraphic>()> make;
    const char* before; // fixture loaded first
    Bytes next;
    const char* message;
};

TEST(PictureOutOfMemory, ALoadNamesTheNewSizeAndKeepsThePicture) {
    const LoadCase cases[] = {
        {"icon", [] { return std::make_unique<TIcon>(); }, "ico-8bit.ico", Padded(test::ReadFixture("ico-several.ico")),
         "Not enough memory for a picture of 24 x 24 pixels"},
        {"JPEG", [] { return std::make_unique<TJPEGImage>(); }, "jpeg-grey.jpg", Padded(test::ReadFixture("jpeg-baseline.jpg")),
         "Not enough memory for a picture of 37 x 29 pixels"},
        {"PNG", [] { return std::make_unique<TPngImage>(); }, "png-palette.png", Padded(test::ReadFixture("png-rgb.png")),
         "Not enough memory for a picture of 13 x 7 pixels"},
        {"SVG", [] { return std::make_unique<TSvgImage>(); }, "svg-inches.svg", Padded(test::ReadFixture("svg-viewbox.svg"), ' '),
         "Not enough memory for a picture of 40 x 30 pixels"},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TGraphic> graphic = c.make();
        graphic->LoadFromStream(test::ReadFixture(c.before));
        const int32_t width = graphic->Width(), height = graphic->Height();
        int changes = 0;
        graphic->OnChange = [&](TObject*) { ++changes; };
        EXPECT_EQ(FailureOf(kPaddedFileOnly, [&] { graphic->LoadFromStream(c.next); }), c.message);
        EXPECT_EQ(graphic->Width(), width);
        EXPECT_EQ(graphic->Height(), height);
        EXPECT_EQ(graphic->SaveToStream(), test::ReadFixture(c.before));
        EXPECT_EQ(changes, 0);
        // With the memory back the same file loads.
        graphic->LoadFromStream(c.next);
        EXPECT_EQ(graphic->SaveToStream(), c.next);
    }
}

TEST(PictureOutOfMemory, ACopyNamesTheSize) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<TGraphic>()> make;
        const char* fixture;
        const char* message;
    } cases[] = {
        // Each picture's pixels take 256 bytes or more, the error's message less.
        {"icon", [] { return std::make_unique<TIcon>(); }, "ico-several.ico", "Not enough memory for a picture of 24 x 24 pixels"},
        {"JPEG", [] { return std::make_unique<TJPEGImage>(); }, "jpeg-baseline.jpg", "Not enough memory for a picture of 37 x 29 pixels"},
        {"WebP", [] { return std::make_unique<TWebpImage>(); }, "webp-lossless.webp", "Not enough memory for a picture of 13 x 7 pixels"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::unique_ptr<TGraphic> graphic = c.make();
        graphic->LoadFromStream(test::ReadFixture(c.fixture));
        EXPECT_EQ(FailureOf(256, [&] { graphic->Clone(); }), c.message);
    }
}

} // namespace
} // namespace swivex
