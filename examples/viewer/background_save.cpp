/*
 * Runs one picture save at a time on a worker thread and shows its progress. start launches
 * WritePictureFile with a progress callback that carries reports to the bar and cancel requests to
 * the encoder, through flags in a Shared block held by both threads. end is the one place that
 * reports an outcome, reached from the thread's finished signal or directly from waitForDone.
 */
#include "background_save.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>

#include <cmath>

#include "picture_file.h"

namespace {

// QProgressBar counts in whole numbers: a fraction of 0.25 is shown as 250 of these steps.
constexpr int kBarSteps = 1000;

} // namespace

BackgroundSave::BackgroundSave(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Saving")));
    bar_ = new QProgressBar;
    bar_->setRange(0, kBarSteps);
    bar_->setAccessibleName(QStringLiteral("Save progress"));
    layout->addWidget(bar_);
    auto* cancelButton = new QPushButton(QStringLiteral("Cancel"));
    cancelButton->setToolTip(QStringLiteral("Stop saving; a file that was there stays as it was"));
    connect(cancelButton, &QPushButton::clicked, this, &BackgroundSave::cancel);
    layout->addWidget(cancelButton);
    connect(this, &BackgroundSave::progressed, bar_,
            [this](double done) { bar_->setValue(static_cast<int>(std::lround(done * kBarSteps))); });
    hide();
}

BackgroundSave::~BackgroundSave() {
    if (thread_) {
        // Asking first shortens the wait, and the wait has to come before the delete, since a
        // QThread must not be destroyed while it runs.
        shared_->cancelled = true;
        thread_->wait();
        delete thread_;
    }
}

bool BackgroundSave::start(const QImage& picture, const QString& path, const QByteArray& format,
                           const QString& original) {
    if (thread_) {
        return false;
    }
    path_ = path;
    shared_ = std::make_shared<Shared>();
    PictureFileOptions options;
    options.original = original;
    // The thread ends before this object does (the destructor waits), so its reports always
    // find it; Qt drops those still queued when it goes.
    options.progress = [this, shared = shared_](double done) {
        // This callback runs on the save thread, so the signal is queued to the widget's own
        // thread, where the bar may be touched.
        QMetaObject::invokeMethod(this, [this, done] { Q_EMIT progressed(done); }, Qt::QueuedConnection);
        if (shared->cancelled) {
            // WritePictureFile returns no error for a stopped save, just as for a written one;
            // this flag tells the two apart.
            shared->stopped = true;
            return false;
        }
        return true;
    };
    thread_ = QThread::create([picture, path, format, options, shared = shared_] {
        shared->error = WritePictureFile(picture, path, format, options);
    });
    connect(thread_, &QThread::finished, this, &BackgroundSave::end);
    bar_->setValue(0);
    show();
    thread_->start();
    return true;
}

bool BackgroundSave::waitForDone() {
    if (!thread_) {
        return false;
    }
    // Held here because end emits finished, and a slot that calls start replaces shared_.
    const std::shared_ptr<Shared> shared = shared_;
    thread_->wait();
    end();
    return !shared->error && !shared->stopped;
}

void BackgroundSave::cancel() {
    if (thread_) {
        shared_->cancelled = true;
    }
}

void BackgroundSave::end() {
    if (!thread_) {
        return; // reported already, by waitForDone
    }
    // error is not atomic: it can be read below because the worker has ended by then.
    thread_->wait();
    thread_->deleteLater();
    // Cleared before finished is emitted, so that its slots see running() as false.
    thread_ = nullptr;
    hide();
    const bool cancelled = shared_->stopped; // a cancel that came too late changes nothing
    const QString error = shared_->error.value_or(QString());
    const bool saved = !shared_->error && !cancelled;
    if (saved) {
        bar_->setValue(kBarSteps);
    }
    Q_EMIT finished(saved, path_, cancelled ? QString() : error);
}
