#pragma once
// The stand-in parent that lets a TSwivex live inside a QWidget: it passes the control's
// repaint requests on to Qt and paints the control onto the widget's image exactly as the
// platform paints a graphic control on its parent.

#include <functional>
#include <new>
#include <optional>

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include "control/swivex.h"
#include "platform/components/win_control.h"
#include "platform/errors.h"

namespace swivex {

// Runs change; the message of the platform error or exhausted memory that stopped it, or
// nothing when it went through. What a host shows its users instead of letting an exception
// reach Qt's event loop.
template <class F>
std::optional<QString> FailureOf(F&& change) {
    try {
        change();
        return std::nullopt;
    } catch (const EPlatformError& e) {
        return QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    }
}

// The file name extensions a picture file can have, without the dot ("jpg"): one for each
// format the registry lists, in the order an open dialog lists them.
QStringList PictureFileSuffixes();

class SwivexHost : public TWinControl {
public:
    using RepaintRequest = std::function<void(const TRect& clientRect)>;

    explicit SwivexHost(RepaintRequest repaint);
    ~SwivexHost() override;

    // The control, owned by the host, covering the host's whole client area.
    TSwivex& Swivex() const { return *swivex_; }

    // Host and control take the new size together.
    void SetClientSize(int32_t width, int32_t height);

    // Paints area (client coordinates) of image, which has the host's size in device pixels
    // (its devicePixelRatio says how many) and the format ARGB32_Premultiplied: the area is
    // cleared to see-through, then the control lays its picture on it, premultiplied.
    void PaintOn(QImage& image, const TRect& area);

    // The picture turned at its full size as the control shows it (nearest or smooth, cropped
    // with CropCorners), its alpha kept and the corners see-through, as a top-down ARGB32
    // image; null without a picture. EOutOfMemory when Qt cannot hold it.
    QImage TurnedImage() const;

    // What a change of the control did: whether the value changed, and the message of the
    // error that stopped it (the control keeps its previous state then).
    struct Change {
        bool changed = false;
        std::optional<QString> error;
    };
    Change SetAngle(long double degrees);
    // A bitmap picture is rebuilt with the new flag, which can fail like any rebuild.
    Change SetTransparent(bool on);
    // Makes color (a valid one) the control's colour and lays a picture that is not a bitmap
    // on it again.
    Change SetBackgroundColor(const QColor& color);
    // After the desktop's palette changed: when the control's colour is a system colour (as
    // it is until a program sets one), lays a copied picture on that colour as it reads now.
    Change FollowPalette();

    void InvalidateRect(const TRect& clientRect) override;

private:
    // Lays a picture that is not a bitmap on the control's colour again; false for none.
    bool RelayCopiedPicture();

    RepaintRequest repaint_;
    TSwivex* swivex_;
};

} // namespace swivex
