// The one reader every record goes through: reads and offsets past the end, also those
// whose sums overflow 32 or 64 bits, throw the metafile's error instead of reading.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "platform/errors.h"
#include "platform/metafile/record_reader.h"

namespace swivex::metafile {
namespace {

// The first four bytes all differ, so a swapped order would show; the last two read as -1 when
// signed.
const std::vector<uint8_t> kBytes = {0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF};

TEST(RecordReaderTest, ReadsLittleEndianInOrder) {
    RecordReader r(kBytes);
    EXPECT_EQ(r.U8(), 0x01);
    EXPECT_EQ(r.U8(), 0x02);
    EXPECT_EQ(r.U16(), 0x0403);
    EXPECT_EQ(r.I16(), -1);
    EXPECT_EQ(r.Remaining(), 0u);
}

struct PastEndCase {
    const char* name;
    std::function<void(RecordReader&)> read;
};

TEST(RecordReaderTest, EveryReadPastTheEndThrows) {
    // Being constexpr, it can be used in the lambdas below without a capture.
    constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
    // Several sums are chosen to look harmless once wrapped. In 64 bits, 2 + (2^64 - 2) and 2^62 *
    // 8 both become 0; in 32 bits, 4 + 0xFFFFFFFD becomes 1.
    const PastEndCase cases[] = {
        {"u32 after 4 bytes", [](RecordReader& r) { r.Skip(4); r.U32(); }},
        {"u16 at the last byte", [](RecordReader& r) { r.Skip(5); r.U16(); }},
        {"bytes one too many", [](RecordReader& r) { r.Bytes(7); }},
        {"skip past the end", [](RecordReader& r) { r.Skip(7); }},
        {"skip of 2^64 - 1", [](RecordReader& r) { r.U8(); r.Skip(kMax); }},
        {"seek past the end", [](RecordReader& r) { r.Seek(7); }},
        {"at: offset past the end", [](RecordReader& r) { r.At(7, 0); }},
        {"at: offset plus count wraps", [](RecordReader& r) { r.At(2, kMax - 1); }},
        {"at: 32-bit count that wraps in 32 bits", [](RecordReader& r) { r.At(4, 0xFFFFFFFDu); }},
        {"items: 2^62 points of 8 bytes", [](RecordReader& r) { r.NeedItems(uint64_t{1} << 62, 8); }},
        {"items: 2 of 4 bytes in 6", [](RecordReader& r) { r.NeedItems(2, 4); }},
    };
    for (const PastEndCase& c : cases) {
        // A new reader for each case, since reads and skips move its position.
        RecordReader r(kBytes);
        try {
            c.read(r);
            // Unlike FAIL, this records the failure and goes on with the next case.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EInvalidGraphic& e) {
            EXPECT_STREQ(e.what(), "Metafile is not valid") << c.name;
        }
    }
}

TEST(RecordReaderTest, ExactFitsAreAccepted) {
    RecordReader r(kBytes);
    // An offset equal to the size is valid as long as no bytes are asked for.
    EXPECT_EQ(r.At(6, 0).size(), 0u);
    EXPECT_EQ(r.At(0, 6).size(), 6u);
    EXPECT_NO_THROW(r.NeedItems(3, 2));
    // Items of 0 bytes need no room, whatever their count.
    EXPECT_NO_THROW(r.NeedItems(1000, 0));
    // All six bytes can still be read, so At and NeedItems did not move the position.
    EXPECT_EQ(r.Bytes(6).size(), 6u);
}

} // namespace
} // namespace swivex::metafile
