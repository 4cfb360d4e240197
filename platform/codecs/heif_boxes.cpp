#include "platform/codecs/heif_boxes_p.h"

#include <algorithm>
#include <optional>

#include "platform/codecs/byte_reader_p.h"

namespace swivex::codec_detail {

namespace {

// Big-endian fields read in order, each checked against the bytes there.
class BoxReader {
public:
    explicit BoxReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool AtEnd() const { return at_ == bytes_.size(); }
    uint64_t Remaining() const { return bytes_.size() - at_; }

    // A field of 0, 1, 2, 4 or 8 bytes (iloc's sizes may be 0: the field is absent).
    uint64_t Field(unsigned size) {
        Require(size <= 8);
        const auto b = Slice(bytes_, at_, size);
        at_ += size;
        uint64_t value = 0;
        for (const uint8_t byte : b) {
            value = value << 8 | byte;
        }
        return value;
    }
    uint32_t U8() { return static_cast<uint32_t>(Field(1)); }
    uint32_t U16() { return static_cast<uint32_t>(Field(2)); }
    uint32_t U32() { return static_cast<uint32_t>(Field(4)); }
    std::span<const uint8_t> Take(uint64_t length) {
        const auto b = Slice(bytes_, at_, length);
        at_ += length;
        return b;
    }

private:
    std::span<const uint8_t> bytes_;
    uint64_t at_ = 0;
};

struct Box {
    uint32_t type = 0;
    std::span<const uint8_t> body;
};

constexpr uint32_t FourCc(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 | uint32_t(uint8_t(name[2])) << 8 |
           uint32_t(uint8_t(name[3]));
}

// The boxes one after another in `bytes`: a 32-bit size (1: a 64-bit size follows; 0: to the
// end), the type, the body. At the top of a file, bytes after the last whole box are left
// alone, as libheif leaves them; inside a box they are damage.
enum class Trailing { Damaged, Ignored };

std::vector<Box> BoxesIn(std::span<const uint8_t> bytes, Trailing trailing = Trailing::Damaged) {
    std::vector<Box> boxes;
    BoxReader in(bytes);
    while (!in.AtEnd()) {
        if (trailing == Trailing::Ignored && in.Remaining() < 8) {
            break;
        }
        const uint64_t start = bytes.size() - in.Remaining();
        uint64_t size = in.U32();
        const uint32_t type = in.U32();
        uint64_t header = 8;
        if (size == 1) {
            size = in.Field(8);
            header = 16;
        } else if (size == 0) {
            size = bytes.size() - start;
        }
        Require(size >= header);
        if (trailing == Trailing::Ignored && size - header > in.Remaining()) {
            break;
        }
        boxes.push_back({type, in.Take(size - header)});
    }
    return boxes;
}

std::optional<std::span<const uint8_t>> Find(const std::vector<Box>& boxes, uint32_t type) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.type == type; });
    if (it == boxes.end()) {
        return std::nullopt;
    }
    return it->body;
}

struct DerivedItem {
    uint32_t id;
    bool grid; // else an overlay
};

// The items of 'iinf' whose type is grid or overlay.
std::vector<DerivedItem> DerivedItems(std::span<const uint8_t> iinf) {
    BoxReader in(iinf);
    const uint32_t version = in.U8();
    in.Field(3);
    in.Field(version == 0 ? 2 : 4); // the entry count; the boxes that follow say it again
    std::vector<DerivedItem> items;
    for (const Box& entry : BoxesIn(in.Take(in.Remaining()))) {
        if (entry.type != FourCc("infe")) {
            continue;
        }
        BoxReader infe(entry.body);
        const uint32_t entryVersion = infe.U8();
        infe.Field(3);
        if (entryVersion < 2) {
            continue; // these carry no item type
        }
        const auto id = static_cast<uint32_t>(infe.Field(entryVersion == 2 ? 2 : 4));
        infe.U16(); // protection index
        const uint32_t type = infe.U32();
        if (type == FourCc("grid") || type == FourCc("iovl")) {
            items.push_back({id, type == FourCc("grid")});
        }
    }
    return items;
}

// The first bytes (at most `want`) of an item's data, gathered from its extents in the file
// or in 'idat'. Empty when the item is not located there.
std::vector<uint8_t> ItemData(std::span<const uint8_t> file, std::span<const uint8_t> iloc,
                              std::span<const uint8_t> idat, uint32_t item, std::size_t want) {
    BoxReader in(iloc);
    const uint32_t version = in.U8();
    Require(version <= 2);
    in.Field(3);
    const uint32_t sizes = in.U16();
    const unsigned offsetSize = sizes >> 12, lengthSize = sizes >> 8 & 15, baseSize = sizes >> 4 & 15;
    const unsigned indexSize = version == 0 ? 0 : sizes & 15;
    const uint32_t count = version < 2 ? in.U16() : in.U32();
    for (uint32_t i = 0; i < count; ++i) {
        const auto id = static_cast<uint32_t>(in.Field(version < 2 ? 2 : 4));
        const uint32_t construction = version == 0 ? 0 : in.U16() & 15;
        in.U16(); // data reference
        const uint64_t base = in.Field(baseSize);
        const uint32_t extents = in.U16();
        std::vector<uint8_t> data;
        for (uint32_t e = 0; e < extents; ++e) {
            in.Field(indexSize);
            const uint64_t offset = in.Field(offsetSize);
            const uint64_t length = in.Field(lengthSize);
            if (id != item || data.size() >= want || construction > 1) {
                continue;
            }
            const std::span<const uint8_t> source = construction == 0 ? file : idat;
            Require(base <= UINT64_MAX - offset && FitsIn(source.size(), base + offset, 0));
            const uint64_t available = source.size() - (base + offset);
            const uint64_t take = std::min<uint64_t>(length == 0 ? available : length, want - data.size());
            const auto bytes = Slice(source, base + offset, take);
            data.insert(data.end(), bytes.begin(), bytes.end());
        }
        if (id == item) {
            return data;
        }
    }
    return {};
}

// A grid's or an overlay's canvas: after the version and flags (bit 0: 32-bit sizes), a grid
// has its rows and columns, an overlay its fill colour.
HeifCanvas CanvasOf(std::span<const uint8_t> data, bool grid) {
    BoxReader in(data);
    in.U8();
    const bool wide = in.U8() & 1;
    in.Field(grid ? 2 : 8);
    HeifCanvas canvas;
    canvas.width = static_cast<uint32_t>(in.Field(wide ? 4 : 2));
    canvas.height = static_cast<uint32_t>(in.Field(wide ? 4 : 2));
    return canvas;
}

// The boxes of the file's 'meta' box; none without one.
std::vector<Box> MetaBoxes(std::span<const uint8_t> bytes) {
    const auto meta = Find(BoxesIn(bytes, Trailing::Ignored), FourCc("meta"));
    if (!meta) {
        return {};
    }
    BoxReader in(*meta);
    in.U32(); // version and flags
    return BoxesIn(in.Take(in.Remaining()));
}

} // namespace

std::vector<HeifCanvas> HeifDerivedCanvases(std::span<const uint8_t> bytes) {
    const auto boxes = MetaBoxes(bytes);
    const auto iinf = Find(boxes, FourCc("iinf"));
    const auto iloc = Find(boxes, FourCc("iloc"));
    if (!iinf) {
        return {};
    }
    const std::span<const uint8_t> idat = Find(boxes, FourCc("idat")).value_or(std::span<const uint8_t>{});

    std::vector<HeifCanvas> canvases;
    for (const DerivedItem& item : DerivedItems(*iinf)) {
        Require(iloc.has_value());
        // A grid's description is at most 12 bytes; an overlay's sizes follow its 8-byte fill.
        canvases.push_back(CanvasOf(ItemData(bytes, *iloc, idat, item.id, 20), item.grid));
    }
    return canvases;
}

std::optional<HeifChroma> HeifCodedChroma(std::span<const uint8_t> bytes) {
    const auto properties = Find(MetaBoxes(bytes), FourCc("iprp"));
    if (!properties) {
        return std::nullopt;
    }
    const auto container = Find(BoxesIn(*properties), FourCc("ipco"));
    if (!container) {
        return std::nullopt;
    }
    std::optional<HeifChroma> found;
    for (const Box& box : BoxesIn(*container)) {
        HeifChroma chroma;
        if (box.type == FourCc("hvcC")) {
            // chroma_format_idc, after the profile, level and parallelism fields
            static constexpr HeifChroma kIdc[] = {HeifChroma::Monochrome, HeifChroma::Yuv420, HeifChroma::Yuv422,
                                                  HeifChroma::Yuv444};
            chroma = kIdc[Slice(box.body, 16, 1)[0] & 3];
        } else if (box.type == FourCc("av1C")) {
            const uint8_t flags = Slice(box.body, 2, 1)[0]; // monochrome, subsampling x and y
            chroma = flags & 0x10 ? HeifChroma::Monochrome
                     : flags & 0x08 ? (flags & 0x04 ? HeifChroma::Yuv420 : HeifChroma::Yuv422)
                                    : HeifChroma::Yuv444;
        } else {
            continue;
        }
        if (found && *found != chroma) {
            return std::nullopt;
        }
        found = chroma;
    }
    return found;
}

} // namespace swivex::codec_detail
