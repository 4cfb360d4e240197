// Shows a SwivexWidget from the installed package and checks that it paints the picture.
#include <QApplication>
#include <QImage>

#include <cstdio>

#include "widget/swivex_widget.h"

// Exits with 0 when at least one pixel of the grabbed widget has exactly the picture's fill
// colour, and with 1 otherwise.
int main(int argc, char** argv) {
    QApplication app(argc, argv);

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    SwivexWidget widget;
    widget.setPicture(picture);
    widget.setAngle(30);
    widget.resize(widget.sizeHint());
    widget.show();
    QApplication::processEvents();

    const QImage shown = widget.grab().toImage();
    int red = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            // Only exact matches count, so a pixel blended with the background would add nothing
            // to the total.
            red += shown.pixel(x, y) == qRgb(200, 30, 30) ? 1 : 0;
        }
    }
    std::printf("SwivexWidget %dx%d shows %d picture pixels\n", shown.width(), shown.height(), red);
    return red > 0 ? 0 : 1;
}
