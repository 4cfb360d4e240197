// TSwivex's life: loading from a stored description, writing it back, and what a failed
// rebuild leaves behind.

#include <gtest/gtest.h>

#include "control/swivex.h"
#include "platform/components/stored_description.h"
#include "tests/control/swivex_fixtures.h"

namespace swivex::test {
namespace {

TEST(SwivexLoading, AngleReadWhileLoadingIsBuiltAtLoadedWithOneOnRotation) {
    TSwivex s(nullptr);
    int rotations = 0;
    s.OnRotation = [&](TObject*) { ++rotations; };
    s.BeginLoading();
    ShowGraphic(s, *SolidBitmap(3, 2, clRed)); // the notification is ignored while loading
    s.SetAngle(90);
    s.SetTransparent(true);
    EXPECT_EQ(rotations, 0);
    EXPECT_TRUE(s.RotatedBitmap().Empty());
    EXPECT_EQ(s.DiagonalSize(), 0);
    static_cast<TComponent&>(s).Loaded();
    EXPECT_EQ(rotations, 1);
    EXPECT_EQ(s.RotatedBitmap().Width(), 2);
    EXPECT_EQ(s.RotatedBitmap().Height(), 3);
    EXPECT_TRUE(s.RotatedBitmap().Transparent());
    EXPECT_EQ(s.DiagonalSize(), 4);
}

TEST(SwivexLoading, ReaderFiresOnRotationOnceEvenWithoutAPicture) {
    RegisterSwivexClass();
    THandlerTable handlers;
    int rotations = 0;
    handlers.Add("SwivexRotation", TNotifyEvent([&](TObject*) { ++rotations; }));
    auto c = ReadComponent("object Swivex1: TSwivex\n  Angle = 30\n  Center = True\n  OnRotation = SwivexRotation\nend\n",
                           &handlers);
    auto* s = dynamic_cast<TSwivex*>(c.get());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(rotations, 1);
    EXPECT_EQ(s->Angle(), 30);
    EXPECT_TRUE(s->Center());
    EXPECT_FALSE(s->InState(csLoading));
}

TEST(SwivexLoading, ParentColorReachesTheCopyMadeAtLoaded) {
    Surface parent(50, 50);
    parent.SetColor(clGray);
    TSwivex* s = new TSwivex(&parent);
    s->BeginLoading();
    s->SetParent(&parent);
    ShowGraphic(*s, StandInGraphic("TJPEGImage", 4, 4, clRed));
    static_cast<TComponent&>(*s).Loaded();
    EXPECT_EQ(s->RotatedBitmap().Pixels().at(0, 0), 0x00808080u);
}

TEST(SwivexStored, WrittenAndReadBackGivesTheSameControl) {
    RegisterSwivexClass();
    THandlerTable handlers;
    handlers.Add("Turned", TNotifyEvent([](TObject*) {}));
    TSwivex s(nullptr);
    s.SetName("Swivex1");
    auto pic = SolidBitmap(5, 3, clRed);
    pic->Canvas().SetPixel(1, 1, clBlue);
    ShowGraphic(s, *pic);
    s.SetAngle(30.25L);
    s.SetCenter(true);
    s.SetProportional(true);
    s.SetTransparent(true);
    s.SetUniqueSize(false);
    s.SetCursor(crHandPoint);
    s.SetEnabled(false);
    s.OnRotation.Bind("Turned", [](TObject*) {});

    const std::string text = WriteComponent(s);
    for (const char* line : {"Angle = 30.25", "Center = True", "Proportional = True", "Transparent = True",
                             "UniqueSize = False", "Cursor = crHandPoint", "Enabled = False", "Picture.Data = {",
                             "OnRotation = Turned"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    EXPECT_EQ(text.find("Stretch"), std::string::npos); // defaults are not stored
    auto copy = ReadComponent(text, &handlers);
    auto* r = dynamic_cast<TSwivex*>(copy.get());
    ASSERT_NE(r, nullptr);
    // The picture file comes back with the same colours; the BMP reader sets the unused fourth
    // byte of 32-bit pixels, so the written text is compared without the picture's lines.
    auto withoutData = [](const std::string& t) {
        const auto a = t.find("Picture.Data"), b = t.find("}", a);
        return t.substr(0, a) + t.substr(b);
    };
    EXPECT_EQ(withoutData(WriteComponent(*r)), withoutData(text));
    EXPECT_EQ(r->Angle(), s.Angle());
    auto rgb = [](const PixelBuffer32& p) {
        std::vector<uint32_t> out;
        for (uint32_t v : p.pixels) {
            out.push_back(v & 0x00FFFFFFu);
        }
        return out;
    };
    EXPECT_EQ(rgb(r->RotatedBitmap().Pixels()), rgb(s.RotatedBitmap().Pixels()));
    EXPECT_EQ(r->RotatedBitmap().Width(), s.RotatedBitmap().Width());
    EXPECT_EQ(r->RotatedBitmap().TransparentColor(), s.RotatedBitmap().TransparentColor());
    EXPECT_EQ(r->RotatedBitmap().Transparent(), true);
}

// Smooth is stored only when on, so descriptions written before it existed read as they did
// and a control left nearest-pixel writes the same text as before.
TEST(SwivexStored, SmoothIsWrittenOnlyWhenOnAndReadBack) {
    RegisterSwivexClass();
    struct Row {
        const char* name;
        bool smooth;
    };
    for (const Row& row : {Row{"on", true}, Row{"off", false}}) {
        SCOPED_TRACE(row.name);
        TSwivex s(nullptr);
        s.SetName("Swivex1");
        s.SetProportional(true);
        s.SetStretch(true);
        s.SetSmooth(row.smooth);
        const std::string text = WriteComponent(s);
        const auto smooth = text.find("Smooth = True");
        EXPECT_EQ(smooth != std::string::npos, row.smooth) << text;
        EXPECT_EQ(text.find("Smooth = False"), std::string::npos) << text;
        if (row.smooth) { // in the list's alphabetical place
            EXPECT_LT(text.find("Proportional = True"), smooth) << text;
            EXPECT_LT(smooth, text.find("Stretch = True")) << text;
        }
        auto copy = ReadComponent(text);
        auto* r = dynamic_cast<TSwivex*>(copy.get());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->Smooth(), row.smooth);
        EXPECT_EQ(WriteComponent(*r), text);
    }
}

TEST(SwivexStored, SmoothReadFromHandWrittenDescriptions) {
    RegisterSwivexClass();
    struct Row {
        const char* text;
        bool smooth;
    };
    const Row rows[] = {
        {"object Swivex1: TSwivex\n  Stretch = True\nend\n", false}, // written before Smooth existed
        {"object Swivex1: TSwivex\n  Smooth = False\nend\n", false},
        {"object Swivex1: TSwivex\n  Smooth = True\n  Stretch = True\nend\n", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        auto c = ReadComponent(row.text);
        auto* s = dynamic_cast<TSwivex*>(c.get());
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Smooth(), row.smooth);
    }
}

TEST(SwivexMended, FailedCopyAfterABitmapWasReleasedLeavesNothingToShow) {
    Surface parent(40, 40);
    TSwivex* s = new TSwivex(&parent);
    s->SetParent(&parent);
    int rotations = 0;
    s->OnRotation = [&](TObject*) { ++rotations; };
    ShowGraphic(*s, *SolidBitmap(6, 6, clRed)); // borrowed as the source
    StandInGraphic failing("TJPEGImage", 4, 4, clBlue);
    failing.failDraw = true;
    rotations = 0;
    EXPECT_THROW(ShowGraphic(*s, failing), EOutOfResources); // the picture released the bitmap first
    EXPECT_EQ(rotations, 0);
    EXPECT_EQ(s->SourceBitmap(), nullptr);
    EXPECT_FALSE(s->OwnsSourceBitmap());
    EXPECT_TRUE(s->RotatedBitmap().Empty());
    s->SetAngle(10); // must not turn the released bitmap
    EXPECT_TRUE(s->RotatedBitmap().Empty());
    // The graphic still cannot be drawn: a change of its flag fails the same way.
    EXPECT_THROW(s->SetTransparent(true), EOutOfResources);
    EXPECT_EQ(s->SourceBitmap(), nullptr);
    auto painted = parent.Paint(); // paintable: shows nothing
    EXPECT_EQ(painted->Canvas().Pixel(3, 3), clWhite);
    // The guard was cleared on the way out: the next picture is handled in full.
    rotations = 0;
    ShowGraphic(*s, *SolidBitmap(2, 2, clRed));
    EXPECT_EQ(rotations, 1);
    EXPECT_FALSE(s->RotatedBitmap().Empty());
}

TEST(SwivexMended, FailedCopyKeepsAnOwnedCopy) {
    TSwivex s(nullptr);
    ShowGraphic(s, StandInGraphic("TJPEGImage", 4, 4, clRed));
    const TBitmap* previous = s.SourceBitmap();
    StandInGraphic failing("TJPEGImage", 4, 4, clBlue);
    failing.failDraw = true;
    EXPECT_THROW(ShowGraphic(s, failing), EOutOfResources);
    EXPECT_EQ(s.SourceBitmap(), previous); // still the control's own, valid copy
    EXPECT_TRUE(s.OwnsSourceBitmap());
    s.SetAngle(90);
    EXPECT_EQ(s.RotatedBitmap().Width(), 4);
}

} // namespace
} // namespace swivex::test
