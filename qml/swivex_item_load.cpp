// How SwivexItem reads its source: on a worker thread by default, the previous picture
// shown until the new one is ready, and a load overtaken by a newer one dropped.
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <new>

#include "platform/errors.h"
#include "qml/picture_source.h"
#include "qml/swivex_item.h"
#include "qml/swivex_item_p.h"

// Never throws: a worker's exception would only come back out of QFuture::result.
std::shared_ptr<SwivexItem::Loaded> SwivexItem::Read(const QUrl& source) {
    auto loaded = std::make_shared<Loaded>();
    try {
        loaded->picture = swivex::ReadPicture(source);
    } catch (const swivex::EPlatformError& e) {
        loaded->error = QString::fromUtf8(e.what());
    } catch (const std::bad_alloc&) {
        loaded->error = QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        loaded->error = QString::fromUtf8(e.what());
    }
    return loaded;
}

void SwivexItem::setSource(const QUrl& url) {
    if (url == parts_->source) return;
    parts_->source = url;
    emit sourceChanged();
    if (isComponentComplete()) {
        StartLoad();
    }
}

void SwivexItem::StartLoad() {
    const uint64_t load = ++parts_->load;
    parts_->watcher.reset(); // an earlier load still running ends unheard
    const QUrl source = parts_->source;
    if (source.isEmpty()) {
        if (Guarded([&] { parts_->Swivex().SetPicture(nullptr); })) {
            SetStatus(Null, QString());
            PictureInstalled();
        }
        return;
    }
    SetStatus(Loading, QString());
    if (!parts_->asynchronous) {
        FinishLoad(Read(source));
        return;
    }
    if (swivex::DecodeThreadFor(source) == swivex::DecodeThread::Gui) {
        // Still after the caller returns, so that status goes through Loading as with a worker.
        QTimer::singleShot(0, this, [this, load, source] {
            if (load == parts_->load) {
                FinishLoad(Read(source));
            }
        });
        return;
    }
    parts_->watcher = std::make_unique<QFutureWatcher<std::shared_ptr<Loaded>>>();
    QFutureWatcher<std::shared_ptr<Loaded>>* watcher = parts_->watcher.get();
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const std::shared_ptr<Loaded> loaded = watcher->result();
        parts_->watcher.release()->deleteLater(); // this is its own signal
        FinishLoad(loaded);
    });
    watcher->setFuture(QtConcurrent::run(Read, source));
}

void SwivexItem::FinishLoad(const std::shared_ptr<Loaded>& loaded) {
    if (!loaded->picture) {
        SetStatus(Error, loaded->error); // the previous picture stays
        return;
    }
    // The copy into the control and its bitmap form are made here, on the GUI thread, as
    // the control's colour and the system colours are read.
    if (Guarded([&] { parts_->Swivex().SetPicture(loaded->picture.get()); })) {
        SetStatus(Ready, QString());
        PictureInstalled();
    }
}
