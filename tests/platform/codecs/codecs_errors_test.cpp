// What the decoders refuse, and how: every broken, truncated or oversized file gives its
// format's message (or the size message) and never more than an exception.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>

#include <sys/resource.h>

#include <cstdio> // before jpeglib.h, which uses FILE
#include <jerror.h>
#include <jpeglib.h>

#include "platform/errors.h"
#include "platform/codecs/codecs.h"
#include "platform/codecs/picture_size.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using test::ReadFixture;
using Bytes = std::vector<uint8_t>;
using Decoder = std::function<DecodedImage(std::span<const uint8_t>)>;

void Put32(Bytes& b, std::size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
void Put16(Bytes& b, std::size_t at, uint32_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}

std::string JpegError(int code) { return "JPEG error #" + std::to_string(code); }

// Sets the frame size of a JPEG file in its start-of-frame segment (big-endian fields).
Bytes WithJpegSize(Bytes b, uint16_t width, uint16_t height) {
    for (std::size_t i = 0; i + 9 < b.size(); ++i) {
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2 || b[i + 1] == 0xC9)) {
            b[i + 5] = height >> 8, b[i + 6] = height & 0xFF;
            b[i + 7] = width >> 8, b[i + 8] = width & 0xFF;
            return b;
        }
    }
    ADD_FAILURE() << "no frame header";
    return b;
}

// The message a decoder's refusal carries; "" when it decoded.
template <class Error>
std::string Refusal(const Decoder& decode, const Bytes& bytes) {
    try {
        decode(bytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

struct MalformedCase {
    const char* what;
    const char* fixture;
    std::function<void(Bytes&)> damage;
};

class MalformedBmp : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedBmp, IsNotValid) {
    Bytes b = ReadFixture(GetParam().fixture);
    GetParam().damage(b);
    EXPECT_EQ(Refusal<EInvalidGraphic>(DecodeBmp, b), "Bitmap image is not valid") << GetParam().what;
}

const MalformedCase kMalformedBmp[] = {
    {"empty file", "bmp-24bit.bmp", [](Bytes& b) { b.clear(); }},
    {"wrong signature", "bmp-24bit.bmp", [](Bytes& b) { b[0] = 'P'; }},
    {"unknown header size", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 14, 41); }},
    {"zero width", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 18, 0); }},
    {"zero height", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 22, 0); }},
    {"negative width", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 18, uint32_t(-13)); }},
    {"depth 7", "bmp-24bit.bmp", [](Bytes& b) { Put16(b, 28, 7); }},
    {"depth 0 (embedded JPEG/PNG)", "bmp-24bit.bmp", [](Bytes& b) { Put16(b, 28, 0); }},
    {"unknown compression", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 30, 9); }},
    {"RLE8 on 24-bit", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 30, 1); }},
    {"bit fields on 24-bit", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 30, 3); }},
    {"RLE with top-down rows", "bmp-rle8.bmp", [](Bytes& b) { Put32(b, 22, uint32_t(-7)); }},
    {"pixels start past the end", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 10, 0xFFFFFFF0u); }},
    {"pixels start inside the header", "bmp-24bit.bmp", [](Bytes& b) { Put32(b, 10, 20); }},
    {"colour table past the end", "bmp-8bit.bmp", [](Bytes& b) { Put32(b, 46, 0x40000000u); }},
    {"one byte of pixels missing", "bmp-24bit.bmp", [](Bytes& b) { b.pop_back(); }},
    {"mask with a gap", "bmp-565.bmp", [](Bytes& b) { Put32(b, 54, 0xF0F0); }},
    // The fixture's stream ends with end-of-line, end-of-bitmap.
    {"RLE stream ends inside its last row", "bmp-rle8.bmp", [](Bytes& b) { b.resize(b.size() - 4); }},
    {"RLE literal run past the end", "bmp-rle8.bmp", [](Bytes& b) { b.resize(b.size() - 4); b.push_back(0); b.push_back(200); }},
    {"RLE delta past the end", "bmp-rle4.bmp", [](Bytes& b) { b.resize(b.size() - 4); b.push_back(0); b.push_back(2); }},
};
INSTANTIATE_TEST_SUITE_P(Table, MalformedBmp, testing::ValuesIn(kMalformedBmp));

class MalformedIco : public testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedIco, IsNotValid) {
    Bytes b = ReadFixture(GetParam().fixture);
    GetParam().damage(b);
    EXPECT_EQ(Refusal<EInvalidGraphic>(DecodeIco, b), "Icon image is not valid") << GetParam().what;
}

const MalformedCase kMalformedIco[] = {
    {"empty file", "ico-8bit.ico", [](Bytes& b) { b.clear(); }},
    {"a bitmap file", "bmp-24bit.bmp", [](Bytes&) {}},
    {"cursor type", "ico-8bit.ico", [](Bytes& b) { Put16(b, 2, 2); }},
    {"no images", "ico-8bit.ico", [](Bytes& b) { Put16(b, 4, 0); }},
    {"directory longer than the file", "ico-8bit.ico", [](Bytes& b) { Put16(b, 4, 500); }},
    {"image past the end", "ico-8bit.ico", [](Bytes& b) { Put32(b, 6 + 12, 0xFFFFFF00u); }},
    {"image longer than the file", "ico-8bit.ico", [](Bytes& b) { Put32(b, 6 + 8, 0x7FFFFFFFu); }},
    {"mask missing", "ico-8bit.ico", [](Bytes& b) { b.resize(b.size() - 64); Put32(b, 6 + 8, uint32_t(b.size() - 22)); }},
    {"compressed DIB", "ico-8bit.ico", [](Bytes& b) { Put32(b, 22 + 16, 1); }},
    {"broken PNG image", "ico-several.ico", [](Bytes& b) { b[b.size() - 40] ^= 0xFF; b[b.size() - 200] ^= 0xFF; }},
    {"PNG chunk longer than the file", "ico-several.ico", [](Bytes& b) {
         // The last chunk of the PNG entry is IEND: give the one before it a length of 2 GB.
         const std::size_t iend = b.size() - 12;
         for (std::size_t at = iend - 12; at > 0; --at) {
             if (b[at] == 'I' && b[at + 1] == 'D' && b[at + 2] == 'A' && b[at + 3] == 'T') {
                 b[at - 4] = 0x7F, b[at - 3] = 0xFF, b[at - 2] = 0xFF, b[at - 1] = 0x00;
                 return;
             }
         }
     }},
    {"PNG of 2^32 - 1 x 2^32 - 1", "ico-several.ico", [](Bytes& b) {
         // Found by the fuzzer: the size product overflowed while the images were compared.
         for (std::size_t i = 0; i + 12 < b.size(); ++i) {
             if (b[i] == 'I' && b[i + 1] == 'H' && b[i + 2] == 'D' && b[i + 3] == 'R') {
                 std::fill(b.begin() + std::ptrdiff_t(i + 4), b.begin() + std::ptrdiff_t(i + 12), 0xFF);
             }
         }
     }},
    {"PNG without its end chunk", "ico-several.ico", [](Bytes& b) { b[b.size() - 8] = 'X'; }},
    {"PNG without its header chunk", "ico-several.ico", [](Bytes& b) {
         // The PNG entry is the last one; its IHDR type follows the 8-byte signature and length.
         for (std::size_t i = 0; i + 4 < b.size(); ++i) {
             if (b[i] == 'I' && b[i + 1] == 'H' && b[i + 2] == 'D' && b[i + 3] == 'R') {
                 b[i] = 'X';
             }
         }
     }},
};
INSTANTIATE_TEST_SUITE_P(Table, MalformedIco, testing::ValuesIn(kMalformedIco));

// Every cut of a complete file (whose last byte is needed) is refused with the format's
// message, never decoded from bytes that are not there.
struct TruncationCase {
    const char* fixture;
    Decoder decode;
    const char* message;
    std::size_t optionalTail = 0; // an RLE stream's end-of-bitmap code may be left out
};

TEST(Truncated, EveryPrefixOfLosslessFilesIsRefused) {
    const TruncationCase cases[] = {
        {"bmp-1bit.bmp", DecodeBmp, "Bitmap image is not valid"},
        {"bmp-rle4.bmp", DecodeBmp, "Bitmap image is not valid", 2},
        {"bmp-rle8.bmp", DecodeBmp, "Bitmap image is not valid", 2},
        {"bmp-core.bmp", DecodeBmp, "Bitmap image is not valid"},
        {"bmp-32alpha-v5.bmp", DecodeBmp, "Bitmap image is not valid"},
        {"ico-4bit.ico", DecodeIco, "Icon image is not valid"},
        {"ico-32bit.ico", DecodeIco, "Icon image is not valid"},
        {"ico-several.ico", DecodeIco, "Icon image is not valid"},
    };
    for (const auto& c : cases) {
        const Bytes whole = ReadFixture(c.fixture);
        for (std::size_t n = 0; n + c.optionalTail < whole.size(); ++n) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            ASSERT_EQ(Refusal<EInvalidGraphic>(c.decode, cut), c.message) << c.fixture << " cut to " << n;
        }
    }
}

TEST(Truncated, JpegCutAnywhereBeforeItsLastBytesIsAnError) {
    for (const char* file : {"jpeg-baseline.jpg", "jpeg-progressive.jpg", "jpeg-restart.jpg"}) {
        const Bytes whole = ReadFixture(file);
        // A cut inside a scan leaves it without its data; a cut between the scans of a
        // progressive file leaves later scans out. Only the last few bytes of a sequential
        // file's data (held in the bit buffer) and its end marker are not needed.
        for (std::size_t n = 0; n + 8 < whole.size(); ++n) {
            const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
            const std::string message = Refusal<EJPEG>(DecodeJpeg, cut);
            ASSERT_EQ(message.rfind("JPEG error #", 0), 0u) << file << " cut to " << n << ": " << message;
        }
    }
}

TEST(Jpeg, ErrorNamesLibjpegsMessageCode) {
    Bytes notJpeg = ReadFixture("bmp-24bit.bmp");
    EXPECT_EQ(Refusal<EJPEG>(DecodeJpeg, notJpeg), JpegError(JERR_NO_SOI));
    EXPECT_EQ(Refusal<EJPEG>(DecodeJpeg, {}), JpegError(JERR_INPUT_EMPTY));
    // Cut inside the scan: its data ends early.
    Bytes cut = ReadFixture("jpeg-baseline.jpg");
    cut.resize(cut.size() - 100);
    EXPECT_EQ(Refusal<EJPEG>(DecodeJpeg, cut), JpegError(JWRN_HIT_MARKER)); // a warning, made fatal
}

TEST(Jpeg, MissingEndMarkerStillDecodes) {
    Bytes b = ReadFixture("jpeg-baseline.jpg");
    ASSERT_EQ(b[b.size() - 2], 0xFF);
    b.resize(b.size() - 2);
    const DecodedImage expected = DecodeJpeg(ReadFixture("jpeg-baseline.jpg"));
    EXPECT_EQ(DecodeJpeg(b).pixels, expected.pixels);
}

// Declared sizes beyond the limits are refused with the size in the message, before the
// pixels are allocated (the files are tiny, so the refusal cannot come from missing data).
struct OversizeCase {
    const char* what;
    Decoder decode;
    Bytes bytes;
    const char* size;
};

Bytes BmpOfSize(int32_t width, int32_t height) {
    Bytes b = ReadFixture("bmp-24bit.bmp");
    Put32(b, 18, uint32_t(width));
    Put32(b, 22, uint32_t(height));
    return b;
}

TEST(Oversize, RefusedWithItsSizeBeforeAllocating) {
    Bytes ico = ReadFixture("ico-24bit.ico");
    Put32(ico, 22 + 4, 30000);
    Put32(ico, 22 + 8, 2 * 30000);
    const OversizeCase cases[] = {
        {"BMP 40000 x 40000", DecodeBmp, BmpOfSize(40000, 40000), "40000 x 40000"},
        {"BMP top-down 2 x 2147483647", DecodeBmp, BmpOfSize(2, -2147483647), "2 x 2147483647"},
        {"BMP height -2^31", DecodeBmp, BmpOfSize(13, INT32_MIN), "13 x 2147483648"},
        {"BMP diagonal 32768", DecodeBmp, BmpOfSize(32768, 1), "32768 x 1"},
        {"RLE BMP 60000 x 3", DecodeBmp, [] { Bytes b = ReadFixture("bmp-rle8.bmp"); Put32(b, 18, 60000); return b; }(), "60000 x 7"},
        {"JPEG 65000 x 65000", DecodeJpeg, WithJpegSize(ReadFixture("jpeg-baseline.jpg"), 65000, 65000), "65000 x 65000"},
        {"JPEG 1 x 40000", DecodeJpeg, WithJpegSize(ReadFixture("jpeg-progressive.jpg"), 1, 40000), "1 x 40000"},
        {"ICO entry 30000 x 30000", DecodeIco, ico, "30000 x 30000"},
    };
    for (const auto& c : cases) {
        const std::string message = Refusal<EPictureTooLarge>(c.decode, c.bytes);
        EXPECT_NE(message.find(c.size), std::string::npos) << c.what << ": \"" << message << "\"";
    }
}

TEST(Oversize, WithinLimitsButMissingDataIsNotValid) {
    // 16384 x 16384 and 17000 x 17000 are allowed, but the rows are not in the file: refused
    // before allocating.
    EXPECT_EQ(Refusal<EInvalidGraphic>(DecodeBmp, BmpOfSize(16384, 16384)), "Bitmap image is not valid");
    EXPECT_EQ(Refusal<EInvalidGraphic>(DecodeBmp, BmpOfSize(17000, 17000)), "Bitmap image is not valid");
}

TEST(Oversize, ProgressiveJpegBeyondWorkingMemoryFailsBeforeAllocating) {
    // A progressive picture is held whole as coefficients; 16000 x 16000 would need about
    // 768 MB. libjpeg's limit refuses it ("Backing store not supported") without decoding.
    const Bytes b = WithJpegSize(ReadFixture("jpeg-progressive.jpg"), 16000, 16000);
    EXPECT_EQ(Refusal<EJPEG>(DecodeJpeg, b), JpegError(JERR_NO_BACKING_STORE));
}

struct SizeCase {
    int64_t width, height;
    bool fits;
};

TEST(CheckPictureSize, Limits) {
    const SizeCase cases[] = {
        {0, 0, true},          {1, 1, true},          {32767, 1, true},
        {32768, 0, false},     {0, 32768, false},     {23170, 23170, true}, // diagonal 32767.6: 536 M pixels
        {16384, 16384, true},  {16384, 16385, true},  {23169, 11000, true}, // diagonal 25648
        {30000, 13000, true},  {17000, 17000, true},  // diagonals 32695 and 24042: only memory decides
        {23171, 23171, false}, {46341, 46341, false}, {int64_t{1} << 40, 1, false},
    };
    for (const auto& c : cases) {
        if (c.fits) {
            EXPECT_NO_THROW(CheckPictureSize(c.width, c.height)) << c.width << " x " << c.height;
        } else {
            EXPECT_THROW(CheckPictureSize(c.width, c.height), EPictureTooLarge) << c.width << " x " << c.height;
        }
    }
    EXPECT_THROW(CheckPictureSize(-1, 5), EInvalidGraphic);
}

TEST(CheckPictureSize, RefusalNamesTheDiagonal) {
    try {
        CheckPictureSize(23171, 23171);
        ADD_FAILURE() << "not refused";
    } catch (const EPictureTooLarge& e) {
        EXPECT_STREQ(e.what(), "Picture too large (23171 x 23171 pixels; its diagonal must stay below 32768 pixels)");
    }
}

#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// In a child whose address space is capped below the 1.16 GB that 17000 x 17000 pixels take.
[[noreturn]] void AllocateUnderACap() {
    rlimit cap{};
    cap.rlim_cur = cap.rlim_max = rlim_t{512} << 20;
    setrlimit(RLIMIT_AS, &cap);
    try {
        AllocatePicturePixels(17000, 17000, 0);
    } catch (const EOutOfMemory& e) {
        std::fputs(e.what(), stderr);
        std::_Exit(3);
    }
    std::_Exit(0);
}

TEST(AllocatePicturePixels, AFailedAllocationSaysSo) {
    // The refusal names memory and the size, nothing else.
    EXPECT_EXIT(AllocateUnderACap(), testing::ExitedWithCode(3),
                "^Not enough memory for a picture of 17000 x 17000 pixels$");
}
#endif

} // namespace
} // namespace swivex
