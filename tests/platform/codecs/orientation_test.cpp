// Orientation tags: the eight turns and mirrors on a 3 x 2 picture, and JPEG files that
// carry the tag in their Exif segment.
#include <gtest/gtest.h>

#include <string>

#include "platform/codecs/jpeg_decoder.h"
#include "platform/codecs/orientation.h"
#include "tests/platform/codecs/fixture_files.h"

namespace swivex {
namespace {

using Bytes = std::vector<uint8_t>;

// Rows top first, as the picture is seen.
using Rows = std::vector<std::vector<uint32_t>>;

PixelBuffer32 FromRows(const Rows& rows) {
    PixelBuffer32 p;
    p.height = static_cast<int32_t>(rows.size());
    p.width = static_cast<int32_t>(rows[0].size());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        p.pixels.insert(p.pixels.end(), it->begin(), it->end());
    }
    return p;
}

Rows ToRows(const PixelBuffer32& p) {
    Rows rows(p.height);
    for (int32_t y = 0; y < p.height; ++y) {
        for (int32_t x = 0; x < p.width; ++x) {
            rows[y].push_back(p.at(x, p.height - 1 - y));
        }
    }
    return rows;
}

TEST(Orient, TheEightTagsOnAThreeByTwoPicture) {
    const Rows stored = {{1, 2, 3}, {4, 5, 6}};
    const struct {
        int tag;
        Rows shown;
    } cases[] = {
        {1, {{1, 2, 3}, {4, 5, 6}}},
        {2, {{3, 2, 1}, {6, 5, 4}}},         // mirrored left-right
        {3, {{6, 5, 4}, {3, 2, 1}}},         // half a turn
        {4, {{4, 5, 6}, {1, 2, 3}}},         // mirrored top-bottom
        {5, {{1, 4}, {2, 5}, {3, 6}}},       // rows become columns
        {6, {{4, 1}, {5, 2}, {6, 3}}},       // a quarter clockwise
        {7, {{6, 3}, {5, 2}, {4, 1}}},       // across the other diagonal
        {8, {{3, 6}, {2, 5}, {1, 4}}},       // a quarter anticlockwise
        {0, {{1, 2, 3}, {4, 5, 6}}},         // not a tag: as stored
        {9, {{1, 2, 3}, {4, 5, 6}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToRows(Orient(FromRows(stored), c.tag)), c.shown) << "tag " << c.tag;
    }
}

// An Exif segment holding only the orientation tag, in either byte order.
Bytes ExifSegment(int tag, bool bigEndian) {
    const auto u16 = [&](Bytes& out, unsigned v) {
        if (bigEndian) {
            out.insert(out.end(), {uint8_t(v >> 8), uint8_t(v)});
        } else {
            out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)});
        }
    };
    const auto u32 = [&](Bytes& out, unsigned v) {
        if (bigEndian) {
            u16(out, v >> 16), u16(out, v & 0xFFFF);
        } else {
            u16(out, v & 0xFFFF), u16(out, v >> 16);
        }
    };
    Bytes data = {'E', 'x', 'i', 'f', 0, 0};
    data.insert(data.end(), bigEndian ? std::initializer_list<uint8_t>{'M', 'M'} : std::initializer_list<uint8_t>{'I', 'I'});
    u16(data, 42);
    u32(data, 8);  // the first directory
    u16(data, 2);  // two entries: something else, then the orientation
    u16(data, 0x010F), u16(data, 2), u32(data, 4), u32(data, 0x41424300); // Make "ABC"
    u16(data, 0x0112), u16(data, 3), u32(data, 1), u16(data, tag), u16(data, 0);
    u32(data, 0); // no next directory
    Bytes segment = {0xFF, 0xE1, uint8_t((data.size() + 2) >> 8), uint8_t(data.size() + 2)};
    segment.reserve(segment.size() + data.size());
    segment.insert(segment.end(), data.begin(), data.end());
    return segment;
}

Bytes WithExif(const Bytes& jpeg, const Bytes& segment) {
    Bytes out(jpeg.begin(), jpeg.begin() + 2); // SOI
    out.insert(out.end(), segment.begin(), segment.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(Orient, JpegWithAnOrientationTagShowsUpright) {
    const Bytes jpeg = test::ReadFixture("jpeg-3x2.jpg");
    const PixelBuffer32 stored = DecodeJpeg(jpeg).pixels;
    ASSERT_EQ(stored.width, 3);
    ASSERT_EQ(stored.height, 2);
    for (int tag = 1; tag <= 8; ++tag) {
        for (bool bigEndian : {false, true}) {
            const PixelBuffer32 shown = DecodeJpeg(WithExif(jpeg, ExifSegment(tag, bigEndian))).pixels;
            EXPECT_EQ(ToRows(shown), ToRows(Orient(stored, tag))) << "tag " << tag << (bigEndian ? " MM" : " II");
        }
    }
}

TEST(Orient, UnreadableTagsLeaveThePictureAsStored) {
    const Bytes jpeg = test::ReadFixture("jpeg-3x2.jpg");
    const Rows stored = ToRows(DecodeJpeg(jpeg).pixels);
    Bytes cut = ExifSegment(6, false);
    cut.resize(cut.size() - 14); // the directory ends inside the orientation entry
    cut[2] = uint8_t((cut.size() - 2) >> 8), cut[3] = uint8_t(cut.size() - 2);
    Bytes wrongType = ExifSegment(6, false);
    wrongType[4 + 6 + 8 + 2 + 12 + 2] = 4; // LONG instead of SHORT
    for (const Bytes& segment : {cut, wrongType, ExifSegment(0, true), ExifSegment(9, false)}) {
        EXPECT_EQ(ToRows(DecodeJpeg(WithExif(jpeg, segment)).pixels), stored);
    }
}

} // namespace
} // namespace swivex
