#pragma once
// SwivexWidget: the exact turning picture control as an ordinary QWidget.
//
// The widget shows its picture exactly as TSwivex paints it: the same pixels for the same
// picture, angle, flags and size. On a screen of device pixel ratio d (1.5, 2, ...) the
// picture is computed straight at device resolution, for the widget's rectangle scaled by d
// with each edge rounded the same way, so it is as sharp as the screen. Parts of the widget that the
// picture does not cover (and the see-through corners of a transparent picture) show what
// lies behind the widget.
//
// Errors (a file that cannot be read, a picture beyond the control's limits) never escape
// into Qt's event loop: the call that met them leaves the previous picture and angle as
// they were and errorOccurred carries the message. A paint never reports while it runs:
// what it met (the smooth turn short of memory, shown by nearest pixel instead) is reported
// once, after it.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class QPainter;

class SwivexWidget : public QWidget {
    Q_OBJECT
    // Degrees, counter-clockwise on screen, kept as given (725 stays 725).
    Q_PROPERTY(double angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY stretchChanged)
    Q_PROPERTY(bool proportional READ proportional WRITE setProportional NOTIFY proportionalChanged)
    Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(bool uniqueSize READ uniqueSize WRITE setUniqueSize NOTIFY uniqueSizeChanged)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY transparentChanged)
    // Off (the default), every pixel is the exact nearest-pixel turn's; on, each pixel is the
    // average of the picture under it and the rim is blended. Switching keeps the picture.
    Q_PROPERTY(bool smooth READ smooth WRITE setSmooth NOTIFY smoothChanged)
    // On, only the largest upright rectangle inside the turned picture with the picture's
    // proportions shows (what photo editors show while straightening), placed as the other
    // flags say; off (the default), the whole turn.
    Q_PROPERTY(bool cropCorners READ cropCorners WRITE setCropCorners NOTIFY cropCornersChanged)
    // Listed before picture: a form sets the colour first, so the picture is laid on it.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    // The picture for code; Designer edits it as pixmap, since it has no editor for a QImage.
    Q_PROPERTY(QImage picture READ picture WRITE setPicture NOTIFY pictureChanged DESIGNABLE false)
    // The picture as Designer chooses it, from a resource or a file, and a .ui file stores it.
    Q_PROPERTY(QPixmap pixmap READ pixmap WRITE setPixmap NOTIFY pictureChanged)
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    // An animated picture (GIF, WebP, JPEG XL of several frames) plays while this is on (the
    // default) and the widget can be seen; each frame is turned as the angle says.
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    // The picture's frames: 1 for a still picture, 0 without one.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY pictureChanged)
    // The frame shown, from 0; setting it steps a paused animation, or moves a playing one on.
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY frameChanged)

public:
    explicit SwivexWidget(QWidget* parent = nullptr);
    ~SwivexWidget() override;

    double angle() const;
    // The angle with the control's full (x87 extended) precision.
    long double exactAngle() const;
    // A NaN, an infinity or the current value changes nothing and signals nothing.
    void setExactAngle(long double degrees);

    bool stretch() const;
    bool proportional() const;
    bool center() const;
    bool uniqueSize() const;
    bool transparent() const;
    bool smooth() const;
    bool cropCorners() const;
    QColor backgroundColor() const;
    bool interactive() const;
    bool animated() const;
    int frameCount() const;
    int currentFrame() const;

    // The picture in bitmap form (a copied picture without alpha as laid on backgroundColor;
    // one with alpha as ARGB32); null when there is none.
    QImage picture() const;
    // The picture as a pixmap (null when there is none).
    QPixmap pixmap() const;
    // The picture turned by the angle at its full size as the widget shows it (nearest or
    // smooth, cropped with cropCorners), with the picture's alpha and see-through corners, as ARGB32; null without a
    // picture, or when memory runs out (errorOccurred says so).
    QImage turnedPicture() const;
    // The picture's diagonal in whole pixels; 0 without a picture.
    int diagonalSize() const;
    // The point of the picture (its own pixels from its top-left corner, y downwards, not
    // rounded) that the widget shows at `at` (logical pixels), through the turn and the
    // placement in force; points off the picture map off it. Nothing when no picture shows.
    std::optional<QPointF> picturePointAt(const QPointF& at) const;
    // The file loadPicture last read the picture from; empty for a picture set as an image.
    QString pictureFile() const;

    // The file name extensions loadPicture reads, without the dot ("jpg"): one for each
    // format the registry lists, in the order an open dialog lists them.
    static QStringList pictureFileSuffixes();

    // As inside a form designer: the control draws its dashed frame round the widget, so an
    // empty widget can be seen and picked. The Designer plugin turns it on.
    bool designMode() const;
    void setDesignMode(bool on);

    // The DiagonalSize square with uniqueSize on, else the turned picture's (or its crop's) size; without a
    // picture the control's own starting size (TSwivex::kStartSizePixels square).
    QSize sizeHint() const override;

public Q_SLOTS:
    void setAngle(double degrees);
    void setStretch(bool on);
    void setProportional(bool on);
    void setCenter(bool on);
    void setUniqueSize(bool on);
    void setTransparent(bool on);
    void setSmooth(bool on);
    void setCropCorners(bool on);
    // The colour a picture that is not a bitmap (any other kind the format registry lists)
    // is laid on, and the colour a QImage's translucent pixels are blended with when it is
    // set. A current picture that is not a bitmap is laid on the new colour at once.
    void setBackgroundColor(const QColor& color);
    // A null image removes the picture. An image with an alpha channel keeps it: the picture
    // is laid over what lies behind the widget.
    void setPicture(const QImage& image);
    // As setPicture with the pixmap's image.
    void setPixmap(const QPixmap& pixmap);
    // Reads a picture file of any kind the format registry lists, chosen by its extension
    // (one of pictureFileSuffixes()). On failure returns false, keeps the previous picture
    // and emits errorOccurred with the reason ("Cannot open file ...", "Bitmap image is not
    // valid", ...).
    bool loadPicture(const QString& path);
    // With interactive on, a drag with the left button turns the picture about the widget's
    // centre as the pointer goes round it; Left and Up turn it one degree counter-clockwise,
    // Right and Down one degree clockwise, Page Up and Page Down fifteen degrees, Home back
    // to 0; a click or Tab gives the widget the focus, and it shows the focus frame. Unless
    // the program gave it one, the widget's tooltip says so.
    void setInteractive(bool on);
    void setAnimated(bool on);
    // A frame outside 0 .. frameCount() - 1 changes nothing.
    void setCurrentFrame(int frame);

Q_SIGNALS:
    // Whenever the turned picture was rebuilt: a new angle, a new picture, a new
    // transparency of a bitmap picture.
    void rotated();
    void angleChanged(double degrees);
    void stretchChanged(bool on);
    void proportionalChanged(bool on);
    void centerChanged(bool on);
    void uniqueSizeChanged(bool on);
    void transparentChanged(bool on);
    void smoothChanged(bool on);
    void cropCornersChanged(bool on);
    void backgroundColorChanged(const QColor& color);
    void pictureChanged();
    void interactiveChanged(bool on);
    void errorOccurred(const QString& message);
    void animatedChanged(bool on);
    // A new frame shows: played on, or set.
    void frameChanged(int frame);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Follows the desktop's palette: a picture laid on a system colour is laid again.
    void changeEvent(QEvent* event) override;
    // Hidden, or its window minimised (a spontaneous hide), the animation waits.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Parts;
    // Runs change; false, with errorOccurred, when it failed.
    template <class F>
    bool Guarded(F&& change);
    // errorOccurred with the error, if any; true when there was none.
    bool Reported(const std::optional<QString>& error);
    // errorOccurred once control is back in the event loop.
    void ReportLater(const QString& message);
    void AfterSizeChange();
    // The widget's pixels straight into the image the painter writes (at: the device pixel
    // of the widget's corner), or through a buffer of the widget's size.
    void PaintStraight(QPainter& painter, QImage& image, QPoint at, const QRect& area);
    void PaintBuffered(QPainter& painter, const QRect& area);

    std::unique_ptr<Parts> parts_;
};
