#pragma once
// The drawing objects a metafile creates and selects, and the table that holds them.

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QString>

#include "platform/metafile/record_types.h"

namespace swivex::metafile {

// Colours are COLORREF values: 0x00BBGGRR.
using ColorRef = uint32_t;

struct LogPen {
    uint32_t style = PS_SOLID; // with the geometric, cap and join bits of extended pens
    double width = 0;      // logical units; 0 is one device pixel
    ColorRef color = 0;
    std::vector<double> userDashes; // PS_USERSTYLE, in pen widths
};

struct LogBrush {
    uint32_t style = BS_SOLID;
    ColorRef color = 0;
    uint32_t hatch = 0;
    QImage pattern;     // pattern brushes; a monochrome one takes text and background colours
    bool monochrome = false;
};

struct LogFont {
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0; // tenths of a degree
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 1;
    QString face;
};

// A region's rectangles, in logical units for WMF and device units for EMF.
struct LogRegion {
    QPainterPath area;
};

struct LogPalette {
    std::vector<uint32_t> entries; // 0x00RRGGBB
};

using GdiObject = std::variant<std::monostate, LogPen, LogBrush, LogFont, LogRegion, LogPalette>;
using ObjectRef = std::shared_ptr<const GdiObject>;

// Slots of created objects, sized by the file's header (at most 65535).
class ObjectTable {
public:
    explicit ObjectTable(uint32_t count) : slots_(count) {}
    // WMF: the lowest free slot; false when the table is full (the object is dropped).
    bool AddLowest(GdiObject object);
    // EMF: the slot the record names; false when it lies outside the table.
    bool Put(uint32_t index, GdiObject object);
    void Remove(uint32_t index);
    ObjectRef Get(uint32_t index) const;

private:
    std::vector<ObjectRef> slots_;
};

} // namespace swivex::metafile
