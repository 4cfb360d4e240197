#pragma once
// What SwivexItem keeps: the control on its stand-in parent, the image it last painted and
// the state of the picture being loaded.

#include <QFutureWatcher>
#include <QImage>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <memory>
#include <utility>

#include "control/swivex_host.h"
#include "control/turn_input.h"
#include "platform/errors.h"
#include "qml/swivex_item.h"

// A picture read off the GUI thread, or the message of the error that stopped it.
struct SwivexItem::Loaded {
    std::unique_ptr<swivex::TPicture> picture;
    QString error;
};

struct SwivexItem::Parts {
    std::unique_ptr<swivex::SwivexHost> host;
    QImage image;            // the control's pixels at DevicePixelSize, see-through elsewhere
    bool alive = true;       // false while the item is destroyed: no more repaints
    bool repaint = true;     // the control changed since image was painted
    bool newTexture = true;  // image changed since the scene graph took it
    swivex::TurnInput input;
    QUrl source;
    Status status = Null;
    QString error;
    bool asynchronous = true;
    uint64_t load = 0; // counts the loads: a result of an earlier one is dropped
    std::unique_ptr<QFutureWatcher<std::shared_ptr<Loaded>>> watcher;
    int diagonalSize = 0;
    int frameCount = 0;
    QMetaObject::Connection windowVisibility; // of the window the item is in

    swivex::TSwivex& Swivex() const { return host->Swivex(); }
};

// Runs change; a platform error or exhausted memory becomes status Error with its message
// instead of reaching Qt, and false.
template <class F>
bool SwivexItem::Guarded(F&& change) {
    return Reported(swivex::FailureOf(std::forward<F>(change)));
}
