// The format registry and the dialog's file-type list; the graphic classes over the codecs:
// TBitmap loading (pixel format, monochrome rule, all or nothing), TIcon (always
// transparent, alpha-blended drawing), TJPEGImage (keeps its file).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/codecs/codecs.h"
#include "platform/pictures/file_types.h"
#include "platform/pictures/graphic_formats.h"
#include "platform/pictures/icon.h"
#include "platform/pictures/jpeg_image.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using test::ReadFixture;
using Bytes = std::vector<uint8_t>;

// Where a row of the built-in table is.
std::ptrdiff_t RowOf(std::string_view extension) {
    // An extension that no row has gives the table's size, one past the last index, so callers
    // here pass names the table is known to hold. The match is exact in case, unlike
    // FindFileFormat's.
    const auto& all = GraphicFileFormats();
    return std::find_if(all.begin(), all.end(), [&](const auto& f) { return f.extension == extension; }) - all.begin();
}

TEST(Formats, BuiltInOrderAndDescriptions) {
    // The kinds added later come first, so that the dialog lists them after the rest.
    const auto& formats = GraphicFileFormats();
    // A lower bound, not an equality: the table is shared by the whole process, and the lookup
    // test below adds two rows to it. ASSERT also stops the test before the loop could index past
    // a short table.
    ASSERT_GE(formats.size(), 20u);
    // Table order is the reverse of what the dialog shows: jpg is last here and comes first in the
    // lists that the next two tests expect.
    const std::pair<const char*, const char*> expected[] = {
        {"jxl", "JPEG XL Image"},
        {"avif", "AVIF Image"},
        {"hif", "HEIC Image"},
        {"heif", "HEIC Image"},
        {"heic", "HEIC Image"},
        {"jif", "JPEG Image File"},
        {"jfif", "JPEG Image File"},
        {"jpe", "JPEG Image File"},
        {"svg", "Scalable Vector Graphics"},
        {"tiff", "TIFF Image"},
        {"tif", "TIFF Image"},
        {"webp", "WebP Image"},
        {"gif", "GIF Image"},
        {"png", "Portable Network Graphics"},
        {"wmf", "Metafiles"},
        {"emf", "Enhanced Metafiles"},
        {"ico", "Icons"},
        {"bmp", "Bitmaps"},
        {"jpeg", "JPEG Image File"},
        {"jpg", "JPEG Image File"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(formats[i].extension, expected[i].first);
        EXPECT_EQ(formats[i].description, expected[i].second);
    }
}

TEST(Formats, FileTypeListAsTheDialogShowsIt) {
    const auto& all = GraphicFileFormats();
    // The built-in rows from wmf to jpg, indexes 14 to 19. An end iterator is exclusive, so the +
    // 1 keeps jpg in the copy. Copying a fixed slice also keeps rows registered by other tests out
    // of the expected list.
    const std::vector<GraphicFileFormat> builtIn(all.begin() + RowOf("wmf"), all.begin() + RowOf("jpg") + 1);
    // Six rows must give seven entries: "All" first, then one for each row from the last to the
    // first. Rows that share a description, such as jpg and jpeg, keep separate entries.
    const auto types = BuildPictureFileTypes(builtIn);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"All (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)", "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf"},
        {"JPEG Image File (*.jpg)", "*.jpg"},
        {"JPEG Image File (*.jpeg)", "*.jpeg"},
        {"Bitmaps (*.bmp)", "*.bmp"},
        {"Icons (*.ico)", "*.ico"},
        {"Enhanced Metafiles (*.emf)", "*.emf"},
        {"Metafiles (*.wmf)", "*.wmf"},
    };
    // The loop indexes types by the expected count, so a different size has to end the test here.
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(types[i].label, expected[i].first);
        EXPECT_EQ(types[i].masks, expected[i].second);
    }
}

TEST(Formats, NewKindsFollowTheOthersInTheFileTypeList) {
    const auto& all = GraphicFileFormats();
    // The wider slice starts at svg, index 8, and so has twelve rows and thirteen entries. Its
    // first six extensions must come out in the same order as in the test above.
    const std::vector<GraphicFileFormat> builtIn(all.begin() + RowOf("svg"), all.begin() + RowOf("jpg") + 1);
    const auto types = BuildPictureFileTypes(builtIn);
    // The mask list appears twice in the "All" entry, in brackets in the label and alone as the
    // filter, so both are built from this one string.
    const std::string masks = "*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf;*.png;*.gif;*.webp;*.tif;*.tiff;*.svg";
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"All (" + masks + ")", masks},
        {"JPEG Image File (*.jpg)", "*.jpg"},
        {"JPEG Image File (*.jpeg)", "*.jpeg"},
        {"Bitmaps (*.bmp)", "*.bmp"},
        {"Icons (*.ico)", "*.ico"},
        {"Enhanced Metafiles (*.emf)", "*.emf"},
        {"Metafiles (*.wmf)", "*.wmf"},
        {"Portable Network Graphics (*.png)", "*.png"},
        {"GIF Image (*.gif)", "*.gif"},
        {"WebP Image (*.webp)", "*.webp"},
        {"TIFF Image (*.tif)", "*.tif"},
        {"TIFF Image (*.tiff)", "*.tiff"},
        {"Scalable Vector Graphics (*.svg)", "*.svg"},
    };
    ASSERT_EQ(types.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(types[i].label, expected[i].first);
        EXPECT_EQ(types[i].masks, expected[i].second);
    }
}

// The whole extension has to match, whatever its case: "bm", "bmpx" and "jp" find nothing. Neither
// does ".bmp", so a caller has to strip the dot before it asks.
TEST(Formats, LookupIgnoresCaseAndPrefersTheLastRegistered) {
    const struct {
        const char* extension;
        const char* className; // null: not registered
    } cases[] = {
        {"bmp", "TBitmap"}, {"BMP", "TBitmap"},    {"Ico", "TIcon"},     {"JPG", "TJPEGImage"},
        {"jpeg", "TJPEGImage"}, {"WMF", "TMetafile"}, {"emf", "TMetafile"}, {"txt", nullptr},
        {"", nullptr},     {"bm", nullptr},        {"bmpx", nullptr},    {".bmp", nullptr},
        {"png", "TPngImage"}, {"PNG", "TPngImage"}, {"Gif", "TGifImage"}, {"WEBP", "TWebpImage"},
        {"tif", "TTiffImage"}, {"TIFF", "TTiffImage"}, {"SvG", "TSvgImage"}, {"svgz", nullptr},
        {"jpe", "TJPEGImage"}, {"JFIF", "TJPEGImage"}, {"jif", "TJPEGImage"}, {"jp", nullptr},
        {"HEIC", "THeicImage"}, {"heif", "THeicImage"}, {"hif", "THeicImage"}, {"avif", "TAvifImage"},
        {"JXL", "TJxlImage"}, {"jpegxl", nullptr},
    };
    for (const auto& c : cases) {
        const GraphicFileFormat* format = FindFileFormat(c.extension);
        if (!c.className) {
            EXPECT_EQ(format, nullptr) << c.extension;
            continue;
        }
        ASSERT_NE(format, nullptr) << c.extension;
        // The graphic made here is a temporary that lives to the end of the full expression, so
        // its class name is read while the object still exists.
        EXPECT_STREQ(format->create()->ClassName(), c.className) << c.extension;
    }
    // These rows stay in the table for tests that run later in the same process. Each one's class
    // name has to agree with its factory, because EveryRowsClassNameMakesAGraphicOfThatClass
    // checks them too when it runs afterwards.
    RegisterFileFormat({"swx", "First", "TBitmap", [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); }});
    RegisterFileFormat({"SWX", "Second", "TIcon", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }});
    // "Swx" is spelled like neither "swx" nor "SWX", so case has to be ignored on the registered
    // side as well. Both rows match, and the later one wins.
    ASSERT_NE(FindFileFormat("Swx"), nullptr);
    EXPECT_EQ(FindFileFormat("Swx")->description, "Second");
}

// The registry is the one table of kinds: each row's class name makes, by name, a graphic of
// that class, as its factory does; a name no row gives makes nothing.
TEST(Formats, EveryRowsClassNameMakesAGraphicOfThatClass) {
    for (const GraphicFileFormat& format : GraphicFileFormats()) {
        SCOPED_TRACE(format.extension);
        // Checked first because the next line calls the factory.
        ASSERT_NE(format.create, nullptr);
        EXPECT_EQ(format.create()->ClassName(), format.className);
        const std::unique_ptr<TGraphic> byName = CreateGraphicOfClass(format.className);
        ASSERT_NE(byName, nullptr);
        EXPECT_EQ(byName->ClassName(), format.className);
        // A graphic made by name holds no picture until something is loaded into it.
        EXPECT_TRUE(byName->Empty());
    }
    // Class names, unlike extensions, are matched exactly: a different case or a trailing space
    // makes the name unknown. The base class and the picture container have no row either, and the
    // answer is null rather than an exception.
    for (const char* unknown : {"", "TGraphic", "tbitmap", "TBitmap ", "TPicture"}) {
        EXPECT_EQ(CreateGraphicOfClass(unknown), nullptr) << '"' << unknown << '"';
    }
}

// The dialog's "All" entry and its own entries offer every registered extension, in the
// order of PictureFileExtensions.
TEST(Formats, TheFileTypeListOffersEveryExtension) {
    const auto& formats = GraphicFileFormats();
    const std::vector<std::string> extensions = PictureFileExtensions(formats);
    const auto types = BuildPictureFileTypes(formats);
    // One extension for each row, with none merged or dropped; the file types have one entry more,
    // the leading "All".
    ASSERT_EQ(extensions.size(), formats.size());
    ASSERT_EQ(types.size(), formats.size() + 1);
    std::string all;
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        // The separator goes before each mask but the first, so jpg followed by jpeg gives
        // "*.jpg;*.jpeg".
        all += (i == 0 ? "*." : ";*.") + extensions[i];
        // Entry 0 is "All", so the entry for extension i is at i + 1.
        EXPECT_EQ(types[i + 1].masks, "*." + extensions[i]);
    }
    EXPECT_EQ(types.front().masks, all);
    // The list is in dialog order, not table order, so each row is searched for instead of being
    // compared by index.
    for (const GraphicFileFormat& format : formats) {
        EXPECT_NE(std::find(extensions.begin(), extensions.end(), format.extension), extensions.end())
            << format.extension;
    }
}

TEST(BitmapLoading, FormatsAndTheTransparentColourRule) {
    const struct {
        const char* fixture;
        TPixelFormat format;
        // -1 marks a row whose expected colour is worked out below from the decoded pixels. Only
        // the 1-bit file has a fixed answer, white, whatever its first pixel is.
        TColor transparentColour; // of the automatic rule, palette-relative flag included
    } cases[] = {
        {"bmp-1bit.bmp", pf1bit, clWhite | kPaletteRelative},
        {"bmp-4bit.bmp", pf4bit, -1}, {"bmp-8bit.bmp", pf8bit, -1}, {"bmp-rle8.bmp", pf8bit, -1},
        {"bmp-555.bmp", pf15bit, -1}, {"bmp-565.bmp", pf16bit, -1}, {"bmp-24bit.bmp", pf24bit, -1},
        {"bmp-32alpha-v5.bmp", pf32bit, -1},
    };
    for (const auto& c : cases) {
        const Bytes file = ReadFixture(c.fixture);
        TBitmap bitmap;
        // A colour chosen before the load must not survive it: the checks below want automatic
        // mode and the colour that comes from the file.
        bitmap.SetTransparentColor(clRed);
        bitmap.LoadFromStream(file);
        EXPECT_EQ(bitmap.PixelFormat(), c.format) << c.fixture;
        EXPECT_EQ(bitmap.TransparentMode(), tmAuto) << c.fixture;
        const DecodedImage decoded = DecodeBmp(file);
        // The pixels are the decoder's (the format's rule keeps them all).
        for (std::size_t i = 0; i < decoded.pixels.pixels.size(); ++i) {
            // The mask drops the top byte, so only red, green and blue are compared, also for the
            // file with alpha.
            ASSERT_EQ(bitmap.Pixels().pixels[i] & 0xFFFFFF, decoded.pixels.pixels[i] & 0xFFFFFF) << c.fixture;
        }
        const uint32_t bottomLeft = decoded.pixels.pixels[0];
        // Pixels hold red in the high colour byte and TColor holds it in the low one, so the outer
        // bytes change places and green stays: pixel 0x112233 becomes 0x332211, and the
        // palette-relative flag is then added.
        const TColor expected = c.transparentColour != -1
                                    ? c.transparentColour
                                    : TColor(((bottomLeft & 0xFF) << 16) | (bottomLeft & 0xFF00) | ((bottomLeft >> 16) & 0xFF)) |
                                          kPaletteRelative;
        EXPECT_EQ(bitmap.TransparentColor(), expected) << c.fixture;
    }
}

TEST(BitmapLoading, TwoColourTableOtherThanBlackAndWhiteKeepsItsColours) {
    Bytes file = ReadFixture("bmp-1bit.bmp");
    const uint8_t redBlue[8] = {0, 0, 0xFF, 0, 0xFF, 0, 0, 0}; // B G R X: red, blue
    // A BMP's 14-byte file header and 40-byte info header end at byte 54, where the colour table
    // starts. Overwriting its two entries changes the colours and leaves the 1-bit pixel data as
    // it was.
    std::copy(std::begin(redBlue), std::end(redBlue), file.begin() + 54);
    TBitmap bitmap;
    bitmap.LoadFromStream(file);
    // One bit per pixel is not enough to count as monochrome; the two colours decide as well.
    // Treating this file as black and white would lose the red and the blue.
    EXPECT_FALSE(bitmap.Monochrome());
    for (uint32_t p : bitmap.Pixels().pixels) {
        ASSERT_TRUE((p & 0xFFFFFF) == 0xFF0000 || (p & 0xFFFFFF) == 0x0000FF) << std::hex << p;
    }
}

TEST(BitmapLoading, AFailedLoadChangesNothing) {
    TBitmap bitmap;
    bitmap.LoadFromStream(ReadFixture("bmp-24bit.bmp"));
    // A copy, not a reference: a reference would show the bitmap's present pixels and compare
    // equal to itself after any damage.
    const PixelBuffer32 before = bitmap.Pixels();
    int changes = 0;
    bitmap.OnChange = [&](TObject*) { ++changes; };
    Bytes cut = ReadFixture("bmp-8bit.bmp");
    // One missing byte at the end is enough to refuse the file. The load must throw instead of
    // keeping the rows it could read, and pixels, format and change count all stay as they were.
    cut.resize(cut.size() - 1);
    EXPECT_THROW(bitmap.LoadFromStream(cut), EInvalidGraphic);
    EXPECT_EQ(bitmap.Pixels(), before);
    EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    EXPECT_EQ(changes, 0);
    // The successful load shows that the handler is connected; without it, the count of zero above
    // would prove little.
    bitmap.LoadFromStream(ReadFixture("bmp-1bit.bmp"));
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(bitmap.Monochrome());
}

TEST(BitmapLoading, SavedFileReadsBack) {
    // A compressed and a top-down source are included because saving has to preserve the picture,
    // not the layout of the file it came from.
    for (const char* fixture : {"bmp-24bit.bmp", "bmp-rle4.bmp", "bmp-topdown.bmp"}) {
        TBitmap bitmap;
        bitmap.LoadFromStream(ReadFixture(fixture));
        TBitmap again;
        again.LoadFromStream(bitmap.SaveToStream());
        ASSERT_EQ(again.Width(), bitmap.Width());
        for (std::size_t i = 0; i < bitmap.Pixels().pixels.size(); ++i) {
            ASSERT_EQ(again.Pixels().pixels[i] & 0xFFFFFF, bitmap.Pixels().pixels[i] & 0xFFFFFF) << fixture;
        }
    }
}

TEST(BmpEncoder, DepthsReadBack) {
    const DecodedImage source = DecodeBmp(ReadFixture("bmp-24bit.bmp"));
    for (BmpDepth depth : {BmpDepth::Rgb24, BmpDepth::Rgb32}) {
        const DecodedImage back = DecodeBmp(EncodeBmp(source.pixels, depth));
        // Whole buffers are compared here, top byte included, so both depths have to decode to
        // exactly the values that the encoder was given.
        EXPECT_EQ(back.pixels, source.pixels);
    }
    const DecodedImage mono = DecodeBmp(ReadFixture("bmp-1bit.bmp"));
    // One bit per pixel can hold two colours, so this depth gets a source that is already
    // monochrome. The decoder must also recognise the result as monochrome again.
    const DecodedImage back = DecodeBmp(EncodeBmp(mono.pixels, BmpDepth::Monochrome1));
    EXPECT_TRUE(back.monochrome);
    EXPECT_EQ(back.pixels, mono.pixels);
}

TEST(Icon, AlwaysTransparent) {
    TIcon icon;
    icon.LoadFromStream(ReadFixture("ico-4bit.ico"));
    int changes = 0;
    icon.OnChange = [&](TObject*) { ++changes; };
    EXPECT_TRUE(icon.Transparent());
    // The request is ignored silently: no exception, no change of state and no notification. The
    // last check shows that the rule holds for an icon with nothing loaded too.
    icon.SetTransparent(false);
    EXPECT_TRUE(icon.Transparent());
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(TIcon().Transparent());
}

TEST(Icon, DrawsBlendedOverTheCanvas) {
    TIcon icon;
    icon.LoadFromStream(ReadFixture("ico-32bit.ico"));
    const PixelBuffer32& src = icon.Pixels();
    TBitmap target;
    target.Canvas().Brush().SetColor(TColor(0x00204060)); // R 0x60, G 0x40, B 0x20
    // Two extra pixels each way, with the icon drawn at (1, 1), leave a border one pixel wide that
    // shows whether drawing strays outside the icon.
    target.SetSize(src.width + 2, src.height + 2);
    target.SetPixelFormat(pf32bit);
    target.Canvas().Draw(1, 1, icon);
    const PixelBuffer32& out = target.Pixels();
    int worst = 0;
    for (int32_t y = 0; y < src.height; ++y) {
        for (int32_t x = 0; x < src.width; ++x) {
            const uint32_t s = src.at(x, y), d = out.at(x + 1, y + 1);
            const int a = s >> 24;
            // Ordered like the loop's shifts, from the low byte up: blue, green, red.
            const uint32_t background[3] = {0x20, 0x40, 0x60};
            for (int ch = 0; ch < 3; ++ch) {
                // Straight alpha blending, where + 127 rounds to the nearest value. A source of
                // 200 with alpha 128 over 32 gives (25600 + 4064 + 127) / 255 = 116. Alpha 0 gives
                // the background back and 255 the source.
                const int expected = (int((s >> (8 * ch)) & 0xFF) * a + int(background[ch]) * (255 - a) + 127) / 255;
                worst = std::max(worst, std::abs(expected - int((d >> (8 * ch)) & 0xFF)));
            }
        }
    }
    EXPECT_LE(worst, 2); // Qt blends in premultiplied 8-bit arithmetic
    // Outside the icon the canvas keeps its colour.
    EXPECT_EQ(out.at(0, 0) & 0xFFFFFF, 0x604020u);
    // The two opposite corners stand for the border. The brush colour was written blue first,
    // 0x204060, and so reads back from a pixel as 0x604020.
    EXPECT_EQ(out.at(src.width + 1, src.height + 1) & 0xFFFFFF, 0x604020u);
}

TEST(Icon, MaskedPixelsLeaveTheCanvasAlone) {
    TIcon icon;
    icon.LoadFromStream(ReadFixture("ico-8bit.ico"));
    TBitmap target;
    target.Canvas().Brush().SetColor(clLime);
    target.SetSize(16, 16);
    target.SetPixelFormat(pf32bit);
    target.Canvas().Draw(0, 0, icon);
    const PixelBuffer32& src = icon.Pixels();
    for (int32_t y = 0; y < 16; ++y) {
        for (int32_t x = 0; x < 16; ++x) {
            // Alpha 0 must leave the lime background, and any other pixel must show the icon's
            // colour exactly. No blend is calculated, so this relies on the fixture having no
            // partly transparent pixels.
            const uint32_t expected = (src.at(x, y) >> 24) == 0 ? 0x00FF00u : src.at(x, y) & 0xFFFFFF;
            ASSERT_EQ(target.Pixels().at(x, y) & 0xFFFFFF, expected) << x << "," << y;
        }
    }
}

TEST(JpegImage, KeepsItsFileAndDecodesAtFullSize) {
    const Bytes file = ReadFixture("jpeg-progressive.jpg");
    TJPEGImage jpeg;
    int changes = 0;
    jpeg.OnChange = [&](TObject*) { ++changes; };
    jpeg.LoadFromStream(file);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(jpeg.Width(), 37);
    EXPECT_EQ(jpeg.Height(), 29);
    // Saving returns the loaded bytes themselves. Encoding the pixels again would lose quality and
    // would not give an identical file.
    EXPECT_EQ(jpeg.SaveToStream(), file);
    EXPECT_EQ(jpeg.Bitmap().Pixels().pixels.size(), 37u * 29u);
    const auto copy = jpeg.Clone();
    EXPECT_EQ(copy->SaveToStream(), file);
    // The clone has to carry both the file and a picture that decodes to the same pixels. The cast
    // relies on Clone returning the same class.
    EXPECT_EQ(static_cast<const TJPEGImage&>(*copy).Bitmap().Pixels(), jpeg.Bitmap().Pixels());

    Bytes broken = file;
    // Half a file must be refused as a whole: the earlier file is still what gets saved, and the
    // count stays at 1 from the first load.
    broken.resize(broken.size() / 2);
    EXPECT_THROW(jpeg.LoadFromStream(broken), EJPEG);
    EXPECT_EQ(jpeg.SaveToStream(), file);
    EXPECT_EQ(changes, 1);
}

TEST(JpegImage, DrawsItsPixelsOpaque) {
    TJPEGImage jpeg;
    jpeg.LoadFromStream(ReadFixture("jpeg-grey.jpg"));
    TBitmap target;
    target.SetSize(37, 29);
    target.SetPixelFormat(pf32bit);
    target.Canvas().Draw(0, 0, jpeg);
    for (std::size_t i = 0; i < target.Pixels().pixels.size(); ++i) {
        // Nothing is blended, so the colours have to match exactly, without the tolerance that the
        // 32-bit icon test allows.
        ASSERT_EQ(target.Pixels().pixels[i] & 0xFFFFFF, jpeg.Bitmap().Pixels().pixels[i] & 0xFFFFFF);
    }
}

} // namespace
} // namespace swivex
