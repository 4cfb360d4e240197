#pragma once
// What swivex_pixmap_form.ui shows, however the form is built (uic, or QUiLoader through
// the Designer plugin): the resource's picture in the widget, turned 30 degrees and
// centred, pixel for pixel as the control paints it. Only the widget's properties are used,
// since the plugin's widget comes from the plugin's own copy of the library.

#include <gtest/gtest.h>

#include "tests/widget/widget_fixtures.h"
#include "control/image_picture.h"

namespace swivex::test {

enum class Designing { No, Yes };

inline void ExpectTheFormsPixmapShownTurned(QWidget& w, Designing designing) {
    const QImage resource(QStringLiteral(":/designer/png-rgb.png"));
    ASSERT_FALSE(resource.isNull());
    const QImage picture = w.property("picture").value<QImage>();
    EXPECT_EQ(picture, resource.convertToFormat(QImage::Format_RGB32));
    EXPECT_EQ(w.property("pixmap").value<QPixmap>().toImage().convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(w.property("angle").toDouble(), 30.0);
    ASSERT_EQ(w.size(), QSize(40, 30));
    const QImage expected = ControlPixels(40, 30, [&](TSwivex& s) {
        s.SetDesigning(designing == Designing::Yes);
        const std::unique_ptr<TBitmap> bitmap = BitmapOfImage(resource);
        s.Picture().SetGraphic(bitmap.get());
        Apply(s, {.angle = 30, .center = true});
    });
    QImage shown(w.size(), QImage::Format_RGB32);
    shown.fill(Qt::white);
    w.render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
    EXPECT_EQ(FirstDifference(shown, expected), "");
}

} // namespace swivex::test
