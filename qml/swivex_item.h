#pragma once
// SwivexItem: the exact turning picture control as a Qt Quick item (QML: import Swivex).
//
// The item shows its picture exactly as TSwivex paints it: the same pixels for the same
// picture, angle, flags and size as SwivexWidget, handed to the scene graph as one texture
// that is made again only when the angle, the picture, a flag or the size changes. Parts
// the picture does not cover (and the see-through corners of a transparent picture) show
// what lies behind the item.
//
// QQuickItem's smooth property chooses how the control turns: off (this item's default,
// unlike other items'), every pixel is the exact nearest-pixel turn's; on, each pixel is the
// average of the picture under it and the rim is blended. The texture itself is always
// sampled by nearest texel, since its pixels are already the ones to show.
//
// Errors never reach QML: the call that met one keeps the previous picture and angle,
// status becomes Error and errorString carries the platform's message.

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class SwivexItem : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A local file or a qrc: resource of any kind the format registry lists, chosen by its
    // extension; an empty url removes the picture.
    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    // Degrees, counter-clockwise on screen, kept as given (725 stays 725).
    Q_PROPERTY(qreal angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(bool stretch READ stretch WRITE setStretch NOTIFY stretchChanged)
    Q_PROPERTY(bool proportional READ proportional WRITE setProportional NOTIFY proportionalChanged)
    Q_PROPERTY(bool center READ center WRITE setCenter NOTIFY centerChanged)
    Q_PROPERTY(bool uniqueSize READ uniqueSize WRITE setUniqueSize NOTIFY uniqueSizeChanged)
    Q_PROPERTY(bool transparent READ transparent WRITE setTransparent NOTIFY transparentChanged)
    // On, only the largest upright rectangle inside the turned picture with the picture's
    // proportions shows, placed as the other flags say; off (the default), the whole turn.
    Q_PROPERTY(bool cropCorners READ cropCorners WRITE setCropCorners NOTIFY cropCornersChanged)
    // The colour a picture that is not a bitmap is laid on.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    // Drag and keys turn the picture as in SwivexWidget.
    Q_PROPERTY(bool interactive READ interactive WRITE setInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString errorString READ errorString NOTIFY errorStringChanged)
    // On (the default), files are read and decoded on a worker thread while the scene keeps
    // running; the previous picture stays until the new one is ready.
    Q_PROPERTY(bool asynchronous READ asynchronous WRITE setAsynchronous NOTIFY asynchronousChanged)
    // The picture's diagonal in whole pixels; 0 without a picture.
    Q_PROPERTY(int diagonalSize READ diagonalSize NOTIFY diagonalSizeChanged)
    // An animated picture (GIF, WebP, JPEG XL of several frames) plays while this is on (the
    // default) and the item can be seen (visible, its window shown and not minimised).
    Q_PROPERTY(bool animated READ animated WRITE setAnimated NOTIFY animatedChanged)
    // The picture's frames: 1 for a still picture, 0 without one.
    Q_PROPERTY(int frameCount READ frameCount NOTIFY frameCountChanged)
    // The frame shown, from 0; setting it steps a paused animation, or moves a playing one on.
    Q_PROPERTY(int currentFrame READ currentFrame WRITE setCurrentFrame NOTIFY frameChanged)

public:
    // The values of Image.status.
    enum Status { Null = 0, Ready = 1, Loading = 2, Error = 3 };
    Q_ENUM(Status)

    explicit SwivexItem(QQuickItem* parent = nullptr);
    ~SwivexItem() override;

    QUrl source() const;
    qreal angle() const;
    bool stretch() const;
    bool proportional() const;
    bool center() const;
    bool uniqueSize() const;
    bool transparent() const;
    bool cropCorners() const;
    QColor backgroundColor() const;
    bool interactive() const;
    Status status() const;
    QString errorString() const;
    bool asynchronous() const;
    int diagonalSize() const;
    bool animated() const;
    int frameCount() const;
    int currentFrame() const;

    // The file name extensions source reads, without the dot ("jpg"), in the order an open
    // dialog lists them: one for each format the registry lists.
    Q_INVOKABLE QStringList pictureFileSuffixes() const;
    // The picture turned by the angle at its full size as the item shows it (nearest, or
    // smooth with smooth on; cropped with cropCorners), with the picture's alpha and
    // see-through corners, as ARGB32: what a Save writes. Null without a picture, or when
    // memory runs out (status Error says so).
    Q_INVOKABLE QImage turnedPicture();

    void setSource(const QUrl& url);
    void setAngle(qreal degrees);
    void setStretch(bool on);
    void setProportional(bool on);
    void setCenter(bool on);
    void setUniqueSize(bool on);
    void setTransparent(bool on);
    void setCropCorners(bool on);
    void setBackgroundColor(const QColor& color);
    void setInteractive(bool on);
    void setAsynchronous(bool on);
    void setAnimated(bool on);
    // A frame outside 0 .. frameCount - 1 changes nothing.
    void setCurrentFrame(int frame);

Q_SIGNALS:
    // Whenever the turned picture was rebuilt: a new angle, a new picture, a new
    // transparency of a bitmap picture.
    void rotated();
    void sourceChanged();
    void angleChanged();
    void stretchChanged();
    void proportionalChanged();
    void centerChanged();
    void uniqueSizeChanged();
    void transparentChanged();
    void cropCornersChanged();
    void backgroundColorChanged();
    void interactiveChanged();
    void statusChanged();
    void errorStringChanged();
    void asynchronousChanged();
    void diagonalSizeChanged();
    void animatedChanged();
    void frameCountChanged();
    // A new frame shows: played on, or set.
    void frameChanged();

protected:
    void componentComplete() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    void updatePolish() override;
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SwivexItemAccessible;
    struct Parts;
    struct Loaded;
    template <class F>
    bool Guarded(F&& change);
    // Status Error with the error, if any; true when there was none.
    bool Reported(const std::optional<QString>& error);
    void SetExactAngle(long double degrees);
    // Reads source on any thread; the error's message instead of a picture when it fails.
    static std::shared_ptr<Loaded> Read(const QUrl& source);
    void StartLoad();
    void FinishLoad(const std::shared_ptr<Loaded>& loaded);
    void SetStatus(Status status, const QString& error);
    void PictureInstalled();
    void UpdateImplicitSize();
    // Tells the control whether it can be seen, so that a hidden animation waits.
    void UpdateOnScreen();
    void ScheduleRepaint();
    // The window's device pixels per logical pixel, and the size in device pixels of the
    // image the control paints for the item.
    qreal DevicePixelRatio() const;
    QSize DevicePixelSize() const;
    int LogicalWidth() const;
    int LogicalHeight() const;

    std::unique_ptr<Parts> parts_;
};
