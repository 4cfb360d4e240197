// TPicture: loading files by extension, its error table (each error leaves the previous
// picture and sends no notification), copies on Assign, and the notification order.
#include <gtest/gtest.h>

#include <cstdio> // before jpeglib.h, which uses FILE
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "platform/errors.h"
#include "platform/graphics/bitmap.h"
#include "platform/pictures/icon.h"
#include "platform/pictures/jpeg_image.h"
#include "platform/pictures/picture.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

namespace fs = std::filesystem;
using test::FixturePath;
using test::ReadFixture;
using Bytes = std::vector<uint8_t>;

// A scratch folder with files written by the test.
class PictureFiles : public testing::Test {
protected:
    // The process id and the test name make the folder unique, so tests running at the same time
    // in separate processes do not touch each other's files.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("swivex-picture-test-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    // Runs after a failed assertion too, so the folder goes away however the test body ended.
    void TearDown() override { fs::remove_all(dir_); }

    // Replaces a file of the same name and returns its full path. Empty bytes give an empty file,
    // which several error cases need. The stream is a temporary, so it is closed, and its data
    // written out, before the path is returned.
    std::string Write(const std::string& name, const Bytes& bytes) {
        const fs::path path = dir_ / name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }
    // Only joins the names and does not touch the disk, so it also serves for files that are meant
    // to be absent.
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    fs::path dir_;
};

// A fixture is written under savedAs before it is loaded, so the extension of that name, in
// whatever case and after however many dots, has to select the class.
struct LoadCase {
    const char* fixture;
    const char* savedAs;
    const char* className;
    int32_t width, height;
};

TEST_F(PictureFiles, LoadsEachFormatByItsExtension) {
    const LoadCase cases[] = {
        {"bmp-24bit.bmp", "a.bmp", "TBitmap", 13, 7},
        {"bmp-rle8.bmp", "B.BMP", "TBitmap", 13, 7},
        {"ico-several.ico", "c.ico", "TIcon", 24, 24},
        {"jpeg-baseline.jpg", "PHOTO.JPG", "TJPEGImage", 37, 29},
        {"jpeg-progressive.jpg", "d.Jpeg", "TJPEGImage", 37, 29},
        {"bmp-1bit.bmp", "dots.in.name.bmp", "TBitmap", 13, 7},
    };
    for (const auto& c : cases) {
        TPicture picture;
        int changes = 0;
        // The handler sits on the picture, so the sender has to be the picture and not the graphic
        // inside it. One load must give exactly one call.
        picture.OnChange = [&](TObject* sender) {
            EXPECT_EQ(sender, &picture);
            ++changes;
        };
        picture.LoadFromFile(Write(c.savedAs, ReadFixture(c.fixture)));
        ASSERT_NE(picture.Graphic(), nullptr) << c.savedAs;
        EXPECT_STREQ(picture.Graphic()->ClassName(), c.className) << c.savedAs;
        EXPECT_EQ(picture.Width(), c.width) << c.savedAs;
        EXPECT_EQ(picture.Height(), c.height) << c.savedAs;
        EXPECT_EQ(changes, 1) << c.savedAs;
    }
}

// One failing load: what to put on disk and which error must come back. With Nothing the content
// is not written, even where a row gives some.
struct ErrorCase {
    const char* what;
    std::string fileName;      // in the scratch folder
    Bytes content;             // written unless writeAs says otherwise
    enum { File, Nothing, Folder } writeAs;
    std::string message;       // exact; "$PATH" stands for the file's full path
    bool tooLarge = false;     // EPictureTooLarge, message must contain `message`
};

Bytes Half(Bytes b) {
    b.resize(b.size() / 2);
    return b;
}

// n must not be larger than the size, or the unsigned subtraction wraps round to a huge length.
Bytes WithoutLast(Bytes b, std::size_t n) {
    b.resize(b.size() - n);
    return b;
}

// Changes only the header: width at byte 18 and height at byte 22, each four bytes with the lowest
// first. 40000 is 0x9C40 and is stored as 40 9C 00 00. The pixel data stays that of the small
// fixture, so the size is only claimed.
Bytes BmpClaiming(int32_t width, int32_t height) {
    Bytes b = ReadFixture("bmp-24bit.bmp");
    for (int i = 0; i < 4; ++i) {
        b[18 + i] = static_cast<uint8_t>(uint32_t(width) >> (8 * i));
        b[22 + i] = static_cast<uint8_t>(uint32_t(height) >> (8 * i));
    }
    return b;
}

// The number comes from libjpeg's own header, so the expected text follows the library that the
// test is built with.
std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

TEST_F(PictureFiles, EveryLoadErrorKeepsThePreviousPicture) {
    const Bytes bmp = ReadFixture("bmp-24bit.bmp"), jpg = ReadFixture("jpeg-baseline.jpg"),
                ico = ReadFixture("ico-8bit.ico");
    const Bytes text = {'h', 'e', 'l', 'l', 'o', '\n'};
    // The two cut JPEGs fail at different stages: half the file ends before any scan starts, while
    // 100 missing bytes end inside the image data. libjpeg counts the second, a JWRN code, as a
    // warning it can recover from; here it must fail the load.
    const ErrorCase cases[] = {
        {"unknown extension", "notes.txt", text, ErrorCase::File, "Unknown picture file extension (.txt)"},
        {"no extension", "README", bmp, ErrorCase::File, "Unknown picture file extension (.)"},
        {"dot only", "picture.", bmp, ErrorCase::File, "Unknown picture file extension (.)"},
        {"extension of the folder only", "folder.bmp/file", bmp, ErrorCase::Nothing,
         "Unknown picture file extension (.)"},
        {"missing file", "missing.bmp", {}, ErrorCase::Nothing,
         "Cannot open file \"$PATH\". No such file or directory"},
        {"a folder", "folder.jpg", {}, ErrorCase::Folder, "Cannot open file \"$PATH\". Is a directory"},
        {"JPEG named .bmp", "photo.bmp", jpg, ErrorCase::File, "Bitmap image is not valid"},
        {"bitmap named .ico", "icon.ico", bmp, ErrorCase::File, "Icon image is not valid"},
        {"bitmap named .jpg", "photo.jpg", bmp, ErrorCase::File, JpegError(JERR_NO_SOI)},
        {"text named .wmf", "drawing.wmf", text, ErrorCase::File, "Metafile is not valid"},
        {"text named .emf", "drawing.EMF", text, ErrorCase::File, "Metafile is not valid"},
        {"empty .bmp", "empty.bmp", {}, ErrorCase::File, "Bitmap image is not valid"},
        {"truncated bitmap", "cut.bmp", Half(bmp), ErrorCase::File, "Bitmap image is not valid"},
        {"truncated icon", "cut.ico", Half(ico), ErrorCase::File, "Icon image is not valid"},
        {"JPEG cut in its headers", "head.jpg", Half(jpg), ErrorCase::File, JpegError(JERR_SOF_NO_SOS)},
        {"JPEG cut in its data", "cut.jpg", WithoutLast(jpg, 100), ErrorCase::File, JpegError(JWRN_HIT_MARKER)},
        {"bitmap claiming 40000 x 40000", "huge.bmp", BmpClaiming(40000, 40000), ErrorCase::File,
         "40000 x 40000", true},
    };
    for (const auto& c : cases) {
        TPicture picture;
        // The earlier picture is 13 pixels wide and is loaded before the handler is set, so the
        // count covers the failing load alone.
        picture.LoadFromFile(Write("previous.bmp", ReadFixture("bmp-1bit.bmp")));
        const TGraphic* previous = picture.Graphic();
        int changes = 0;
        picture.OnChange = [&](TObject*) { ++changes; };

        if (c.writeAs == ErrorCase::File) {
            Write(c.fileName, c.content);
        } else if (c.writeAs == ErrorCase::Folder) {
            fs::create_directories(Path(c.fileName));
        }
        std::string expected = c.message;
        // Only the errors about opening a file name its path. The folder differs from run to run,
        // so the path is put in here; 5 is the length of "$PATH".
        if (const auto at = expected.find("$PATH"); at != std::string::npos) {
            expected.replace(at, 5, Path(c.fileName));
        }
        // Handlers are tried in order, so an EPictureTooLarge is judged by the first, on part of
        // its message, and other platform errors by the second, on the exact text. Any other
        // exception leaves the test body and fails the test.
        try {
            picture.LoadFromFile(Path(c.fileName));
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const EPictureTooLarge& e) {
            EXPECT_TRUE(c.tooLarge) << c.what << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << c.what << ": " << e.what();
        } catch (const EPlatformError& e) {
            EXPECT_FALSE(c.tooLarge) << c.what;
            EXPECT_EQ(e.what(), expected) << c.what;
        }
        // The same object, not just an equal one: a failed load must not even replace the graphic
        // with a copy.
        EXPECT_EQ(picture.Graphic(), previous) << c.what;
        EXPECT_EQ(picture.Width(), 13) << c.what;
        EXPECT_EQ(changes, 0) << c.what;
    }
}

// Empty content is enough to tell the causes apart: an unknown extension, a file that is not
// there, and bytes refused by the bitmap or the JPEG reader. The picture starts empty and has to
// stay so.
TEST_F(PictureFiles, ErrorClassesMatchTheirCauses) {
    TPicture picture;
    EXPECT_THROW(picture.LoadFromFile(Write("x.txt", {})), EInvalidGraphicFormat);
    EXPECT_THROW(picture.LoadFromFile(Path("absent.ico")), EFOpenError);
    EXPECT_THROW(picture.LoadFromFile(Write("x.bmp", {})), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(Write("x.jpg", {})), EJPEG);
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST_F(PictureFiles, RelativeNamesAreReportedWithTheirFullPath) {
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    TPicture picture;
    std::string message;
    try {
        // There is no "sub" in the scratch folder, so the ".." has to be resolved from the text of
        // the name and not by walking the disk.
        picture.LoadFromFile("sub/../gone.bmp");
    } catch (const EFOpenError& e) {
        message = e.what();
    }
    // The current folder belongs to the whole process. It is put back before the check and before
    // TearDown removes the folder it points to.
    fs::current_path(before);
    EXPECT_EQ(message, "Cannot open file \"" + Path("gone.bmp") + "\". No such file or directory");
}

// A graphic that reports when it is destroyed, to see the order of release and notification.
class TracedBitmap : public TBitmap {
public:
    // Log and picture are kept by reference and used in the destructor, so both have to outlive
    // each traced graphic, copies included.
    TracedBitmap(std::vector<std::string>& log, const TPicture& picture) : log_(log), picture_(picture) {}
    ~TracedBitmap() override {
        log_.push_back(std::string("released; picture holds ") +
                       (picture_.Graphic() == this ? "it" : picture_.Graphic() ? "the new one" : "none"));
    }
    // Assign installs a clone, so the clone has to be traced too; a plain TBitmap would be
    // released without a log entry. The size and pixels are not carried over, as only the order of
    // events matters here.
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<TracedBitmap>(log_, picture_); }

private:
    std::vector<std::string>& log_;
    const TPicture& picture_;
};

TEST(Picture, OldGraphicIsReleasedAfterTheNewOneIsInPlaceAndBeforeTheNotification) {
    std::vector<std::string> log;
    TPicture picture;
    picture.OnChange = [&](TObject*) { log.push_back("changed"); };
    TracedBitmap traced(log, picture);
    picture.Assign(&traced); // installs a traced copy
    // Drops the "changed" entry from installing the traced copy, so the next check sees only the
    // replacement.
    log.clear();
    TBitmap next;
    next.SetSize(2, 3);
    picture.Assign(&next);
    EXPECT_EQ(log, (std::vector<std::string>{"released; picture holds the new one", "changed"}));
    log.clear();
    picture.Assign(&traced);
    picture.Assign(nullptr);
    // The first "changed" stands alone because the graphic replaced there was a plain bitmap,
    // which logs nothing. Clearing then follows the same order: the picture is already empty when
    // the old graphic goes, and the notification comes last.
    EXPECT_EQ(log, (std::vector<std::string>{"changed", "released; picture holds none", "changed"}));
}

TEST(Picture, AssignCopiesAndNotifiesOnce) {
    TBitmap source;
    source.SetSize(4, 5);
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };

    picture.Assign(&source);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_NE(picture.Graphic(), &source);
    EXPECT_EQ(picture.Width(), 4);
    source.SetTransparent(true); // the copy does not follow the original
    EXPECT_FALSE(picture.Graphic()->Transparent());
    EXPECT_EQ(changes, 1);

    TPicture other;
    other.Assign(&picture);
    EXPECT_NE(other.Graphic(), picture.Graphic());
    EXPECT_EQ(other.Height(), 5);

    TPicture empty;
    // Assigning a picture that holds nothing clears this one, just as null does.
    picture.Assign(&empty);
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(changes, 2);
    picture.Assign(nullptr);
    // The picture was already empty, yet Assign notifies again: it reports each assignment without
    // comparing old and new.
    EXPECT_EQ(changes, 3);
}

TEST(Picture, NotifiesEveryChangeTheGraphicReports) {
    TBitmap source;
    source.SetSize(4, 5);
    TPicture picture;
    picture.Assign(&source);
    int changes = 0;
    picture.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    };
    picture.Graphic()->SetTransparent(true);
    EXPECT_EQ(changes, 1);
    picture.Graphic()->SetTransparent(true); // no change, no notification
    EXPECT_EQ(changes, 1);
    // The cast is valid because the picture holds a clone of a TBitmap. The resize goes straight
    // to the graphic, and the picture still has to pass the change on under its own name.
    static_cast<TBitmap*>(picture.Graphic())->SetSize(6, 6);
    EXPECT_EQ(changes, 2);
}

TEST(Picture, LoadsFromAStoredDescription) {
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](TObject*) { ++changes; };
    picture.LoadFromStream("TJPEGImage", ReadFixture("jpeg-grey.jpg"));
    ASSERT_NE(picture.Graphic(), nullptr);
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TJPEGImage");
    EXPECT_EQ(changes, 1);
    const TGraphic* jpeg = picture.Graphic();

    // Two causes, two errors: a known class given bytes it can't read, then a class name that no
    // row has. "TGIFImage" differs from the registered "TGifImage" in case, and class names are
    // matched exactly.
    EXPECT_THROW(picture.LoadFromStream("TBitmap", ReadFixture("jpeg-grey.jpg")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromStream("TGIFImage", ReadFixture("jpeg-grey.jpg")), EInvalidGraphicFormat);
    EXPECT_EQ(picture.Graphic(), jpeg);
    EXPECT_EQ(changes, 1);

    picture.LoadFromStream("TBitmap", ReadFixture("bmp-4bit.bmp"));
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TBitmap");
    picture.LoadFromStream("TIcon", ReadFixture("ico-1bit.ico"));
    EXPECT_STREQ(picture.Graphic()->ClassName(), "TIcon");
    // An empty class name stands for a picture with no graphic. It clears the picture without an
    // error and counts as a change: one for the JPEG, then the bitmap, the icon and this, four in
    // all.
    picture.LoadFromStream("", {});
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(changes, 4);
}

} // namespace
} // namespace swivex
