#pragma once
// The stand-in parent that lets a TSwivex live inside a QWidget: it passes the control's
// repaint requests on to Qt and paints the control onto the widget's image exactly as the
// platform paints a graphic control on its parent.

#include <functional>

#include <QColor>
#include <QImage>

#include "control/swivex.h"
#include "platform/components/win_control.h"

namespace swivex {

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
    // cleared to see-through, then the control paints on it; every pixel the control sets is
    // opaque.
    void PaintOn(QImage& image, const TRect& area);

    // Makes color (a valid one) the control's colour; false when it is not valid or already
    // the control's own. A picture that is not a bitmap lies on that colour in the control's
    // copy, so after a change LayPictureAgain must follow.
    bool SetColor(const QColor& color);
    // Lays a copied picture on the control's colour again; nothing for a bitmap. Can fail
    // like any rebuild of the picture.
    void LayPictureAgain();

    void InvalidateRect(const TRect& clientRect) override;

private:
    RepaintRequest repaint_;
    TSwivex* swivex_;
};

} // namespace swivex
