#pragma once
// Writes a turned picture (SwivexItem.turnedPicture()) to a file on a thread of its own, so
// that the window goes on meanwhile: PNG with its alpha for .png, JPEG for .jpg and .jpeg
// with the see-through corners laid on white. The file is replaced only once the whole
// picture is written.

#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

class QThread;

class PictureSaver : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)

  public:
    static constexpr int kJpegQuality = 92;

    explicit PictureSaver(QObject* parent = nullptr);
    // Waits for a save still running.
    ~PictureSaver() override;

    bool busy() const { return thread_ != nullptr; }

    // Starts writing picture to file; false, with finished saying why, when it cannot start:
    // no picture, a name that is neither PNG nor JPEG, or a save still running.
    Q_INVOKABLE bool save(const QImage& picture, const QUrl& file);

    // The writing itself, on the calling thread: the reason it failed, or empty.
    static QString Write(const QImage& picture, const QString& path);

  Q_SIGNALS:
    void busyChanged();
    // Once a save ends, or could not start: saved when the whole file was written, else why.
    void finished(bool saved, const QString& message);

  private:
    QThread* thread_ = nullptr;
};
