#pragma once
// Value types of controls: alignment, anchors, cursors, styles, mouse input and events.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "platform/object.h"

namespace swivex {

// Positions and sizes a stored description may give, in pixels: Qt's own widget limit, so
// that a position plus a size, or any sum of a few, stays far inside 32 bits.
inline constexpr int32_t kMaxStoredExtent = 16777215;

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };

enum TAnchorKind : uint8_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = uint8_t; // a set of TAnchorKind bits
inline constexpr TAnchors kDefaultAnchors = akLeft | akTop;

// Cursors are numbers; the named ones are negative, crDefault (0) means "the parent's".
using TCursor = int32_t;
inline constexpr TCursor crDefault = 0, crNone = -1, crArrow = -2, crCross = -3, crIBeam = -4,
                         crSizeNESW = -6, crSizeNS = -7, crSizeNWSE = -8, crSizeWE = -9,
                         crUpArrow = -10, crHourGlass = -11, crDrag = -12, crNoDrop = -13,
                         crHSplit = -14, crVSplit = -15, crMultiDrag = -16, crSQLWait = -17,
                         crNo = -18, crAppStart = -19, crHelp = -20, crHandPoint = -21,
                         crSizeAll = -22;

enum TControlStyleFlag : uint32_t {
    csAcceptsControls = 1u << 0,
    csCaptureMouse = 1u << 1,   // a left press captures the mouse until release (the host does it)
    csDesignInteractive = 1u << 2,
    csClickEvents = 1u << 3,    // a press and release inside the control is a click
    csFramed = 1u << 4,
    csSetCaption = 1u << 5,
    csOpaque = 1u << 6,         // the control covers its whole rectangle
    csDoubleClicks = 1u << 7,
    csFixedWidth = 1u << 8,
    csFixedHeight = 1u << 9,
    csNoDesignVisible = 1u << 10,
    csReplicatable = 1u << 11,  // may be drawn as an image of itself
    csNoStdEvents = 1u << 12,
};
using TControlStyle = uint32_t;
inline constexpr TControlStyle kDefaultControlStyle = csCaptureMouse | csClickEvents | csSetCaption | csDoubleClicks;

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftStateFlag : uint16_t {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6, // the press is the second of a double click
};
using TShiftState = uint16_t;

enum THelpType { htKeyword, htContext };
enum TDragKind { dkDrag, dkDock };
enum TDragMode { dmManual, dmAutomatic };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

// A value of 0 means "no limit".
struct TSizeConstraints {
    int32_t MinWidth = 0, MinHeight = 0, MaxWidth = 0, MaxHeight = 0;
    bool operator==(const TSizeConstraints&) const = default;
};

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int32_t x, int32_t y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int32_t x, int32_t y)>;
using TCanResizeEvent = std::function<void(TObject* sender, int32_t& newWidth, int32_t& newHeight, bool& resize)>;
using TConstrainedResizeEvent =
    std::function<void(TObject* sender, int32_t& minWidth, int32_t& minHeight, int32_t& maxWidth, int32_t& maxHeight)>;
// Drag and dock events are stored and read back; nothing fires them.
using TDragDropEvent = std::function<void(TObject* sender, TObject* source, int32_t x, int32_t y)>;
using TDragOverEvent =
    std::function<void(TObject* sender, TObject* source, int32_t x, int32_t y, TDragState state, bool& accept)>;
using TEndDragEvent = std::function<void(TObject* sender, TObject* target, int32_t x, int32_t y)>;
using TStartDockEvent = std::function<void(TObject* sender, TObject*& dragObject)>;
using TStartDragEvent = std::function<void(TObject* sender, TObject*& dragObject)>;

// A published event: the callable and, when a stored description bound it, the handler's
// name, which the writer stores. Assigning a callable in code clears the name.
template <class F>
class TPublishedEvent {
public:
    TPublishedEvent() = default;
    TPublishedEvent& operator=(F handler) {
        handler_ = std::move(handler);
        name_.clear();
        return *this;
    }
    void Bind(std::string name, F handler) {
        handler_ = std::move(handler);
        name_ = std::move(name);
    }
    explicit operator bool() const { return static_cast<bool>(handler_); }
    template <class... A>
    void operator()(A&&... args) const {
        handler_(std::forward<A>(args)...);
    }
    const F& Handler() const { return handler_; }
    const std::string& HandlerName() const { return name_; }

private:
    F handler_;
    std::string name_;
};

} // namespace swivex
