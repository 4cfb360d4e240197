#pragma once
// Saving a turned picture on a thread of its own, shown while it runs: a progress bar and a
// Cancel button meant for the window's status bar. The picture is taken by the caller on the
// GUI thread; the encoding and the writing run on the other one.

#include <QImage>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QProgressBar;
class QThread;

class BackgroundSave : public QWidget {
    Q_OBJECT

public:
    explicit BackgroundSave(QWidget* parent = nullptr);
    // Cancels a save that still runs and waits for its thread: the file stays as it was.
    ~BackgroundSave() override;

    // Starts writing picture to path in format (SaveFormatOf's), carrying over the Exif of
    // original; shows itself until the save ends. False, doing nothing, while a save runs.
    bool start(const QImage& picture, const QString& path, const QByteArray& format, const QString& original);
    bool running() const { return thread_ != nullptr; }
    QString path() const { return path_; }

    // Waits for the running save to end and reports it (finished) before returning; false
    // unless it wrote the file.
    bool waitForDone();

public Q_SLOTS:
    // Stops the running save at its next band of rows; a file already at its path stays as
    // it was. finished follows, with saved false and no message.
    void cancel();

Q_SIGNALS:
    // The fraction written, 0 to 1.
    void progressed(double fractionDone);
    // Once a save ends: saved when the whole file was written, else the reason (empty when
    // cancelled).
    void finished(bool saved, const QString& path, const QString& error);

private:
    void end();

    QProgressBar* bar_ = nullptr;
    QThread* thread_ = nullptr;
    QString path_;
    // Shared with the thread, which may outlive a report it queued.
    struct Shared {
        std::atomic<bool> cancelled{false}; // asked for
        std::atomic<bool> stopped{false};   // and met: the file was left as it was
        std::optional<QString> error;
    };
    std::shared_ptr<Shared> shared_;
};
